/*
 * Spins a 270° arc inside a fixed square: a 16 ms timer turns the angle and asks for a repaint,
 * and paintEvent draws the arc from that angle. The timer runs only between showEvent and
 * hideEvent.
 */
#include "ui/widgets/busy_circle.h"

#include <QPainter>

namespace lumaplan {

BusyCircle::BusyCircle(QWidget* parent, int size) : QWidget(parent), m_colour(Qt::white) {
    setFixedSize(size, size);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8° per 16 ms tick is 45 ticks per turn, about 0.72 s, and the modulo keeps the angle in
        // 0..352.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusyCircle::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void BusyCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(m_colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the negated start turns
    // the arc clockwise as m_angle grows.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void BusyCircle::showEvent(QShowEvent* event) {
    m_timer.start();
    QWidget::showEvent(event);
}

void BusyCircle::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

}  // namespace lumaplan
