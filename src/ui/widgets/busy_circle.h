/*
 * Declares the turning progress circle: a fixed square of the given side (18 px by default),
 * painted from its own timer and angle in a colour that starts white.
 */
#pragma once

#include <QTimer>
#include <QWidget>

namespace lumaplan {

// A small turning progress circle.
class BusyCircle : public QWidget {
    Q_OBJECT

public:
    explicit BusyCircle(QWidget* parent = nullptr, int size = 18);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_colour;
};

}  // namespace lumaplan
