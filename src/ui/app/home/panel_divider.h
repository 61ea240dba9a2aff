#pragma once

#include <QWidget>

namespace lumaplan {

// The strip between the calendar area and the right panel: 20 wide, a 1-pixel line in the middle and
// the left-right resize cursor. Dragging it reports how far the pointer moved since the last step.
class PanelDivider : public QWidget {
    Q_OBJECT

public:
    explicit PanelDivider(QWidget* parent = nullptr);

signals:
    void dragged(double dx);
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    double m_lastX = 0;
};

}  // namespace lumaplan
