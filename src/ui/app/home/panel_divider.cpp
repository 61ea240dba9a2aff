/*
 * Draws the divider's line and turns a left-button drag into a series of horizontal steps. A press
 * starts the drag, each move emits the change since the previous event, and the release emits
 * dragFinished. m_dragging gates the moves and picks the line colour.
 */
#include "ui/app/home/panel_divider.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/theme_access.h"

namespace lumaplan {

PanelDivider::PanelDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelDivider"));
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(20);
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ColorScheme& s = activeTheme().scheme;
    p.fillRect(QRect(width() / 2, 0, 1, height()), m_dragging ? s.primary : withOpacity(s.outlineVariant, 0.9));
}

void PanelDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The global x is used so the divider's own movement, as the panels resize around it, does not
    // change the measured steps.
    m_lastX = event->globalPosition().x();
    update();
}

void PanelDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const double x = event->globalPosition().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    if (dx != 0)
        emit dragged(dx);
}

void PanelDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    update();
    emit dragFinished();
}

}  // namespace lumaplan
