#pragma once

#include <QLabel>
#include <QTimer>

namespace lumaplan {

// "오늘 하루를 준비하는 중" with one, two, three, then one dot again, moving on every 500 ms. The
// timer belongs to the label and stops with it.
class LoadingText : public QLabel {
    Q_OBJECT

public:
    explicit LoadingText(QWidget* parent = nullptr);

    int dotCount() const { return m_dots; }
    // One step of the animation (what the timer runs).
    void advance();
    QTimer& timer() { return m_timer; }

private:
    void render();

    int m_dots = 1;
    QTimer m_timer;
};

}  // namespace lumaplan
