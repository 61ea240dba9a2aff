/*
 * Places the home page's body by hand instead of through a layout: the calendar frame, then either
 * the right host (divider plus right panel) or the side rail. All geometry comes from
 * HomeLayout::compute for the current width, ratio and collapse flags, and relayout() reapplies it
 * on each resize, each setState and each drag step that changes the ratio. Divider drag offsets
 * become a new ratio through HomeLayout::ratioAfterDrag and are reported with ratioDragged; the
 * drag's end is passed on as ratioDragFinished.
 */
#include "ui/app/home/home_body.h"

#include <QVBoxLayout>
#include <cmath>

#include "ui/app/home/panel_divider.h"
#include "ui/app/home/side_rail.h"

namespace lumaplan {

HomeBody::HomeBody(QWidget* rightPanel, SideRail* rail, QWidget* parent)
    : QWidget(parent), m_rightPanel(rightPanel), m_rail(rail) {
    setObjectName(QStringLiteral("homeBody"));
    m_calendarFrame = new QWidget(this);
    m_calendarFrame->setObjectName(QStringLiteral("calendarArea"));
    auto* calendarLayout = new QVBoxLayout(m_calendarFrame);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    // The widths come from the layout rules alone; no content may widen its column.
    calendarLayout->setSizeConstraint(QLayout::SetNoConstraint);

    // The right host holds the divider (its first 20 pixels) and the panel.
    m_rightHost = new QWidget(this);
    m_rightHost->setObjectName(QStringLiteral("rightPanel"));
    m_divider = new PanelDivider(m_rightHost);
    // The right panel and the rail are reparented here; their geometry is then set only by
    // relayout().
    m_rightPanel->setParent(m_rightHost);
    // A zero minimum lets a narrow column shrink the panel instead of the panel widening the
    // column.
    m_rightPanel->setMinimumSize(0, 0);
    if (m_rightPanel->layout())
        m_rightPanel->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    m_rail->setParent(this);

    connect(m_divider, &PanelDivider::dragged, this, [this](double dx) {
        const double next = HomeLayout::ratioAfterDrag(width(), m_ratio, dx);
        // A step that yields the same ratio, such as a drag beyond a limit, neither relays out nor
        // signals.
        if (next == m_ratio)
            return;
        m_ratio = next;
        relayout();
        emit ratioDragged(m_ratio);
    });
    connect(m_divider, &PanelDivider::dragFinished, this, &HomeBody::ratioDragFinished);
}

void HomeBody::setState(double ratio, bool todoCollapsed, bool memoCollapsed) {
    // Stored clamped, so a saved ratio out of range cannot reach the layout.
    m_ratio = HomeLayout::clampRatio(ratio);
    m_todoCollapsed = todoCollapsed;
    m_memoCollapsed = memoCollapsed;
    relayout();
}

void HomeBody::setCalendarArea(QWidget* area) {
    if (m_calendarArea == area)
        return;
    // The old area is deleted once control returns to the event loop rather than inside this call.
    if (m_calendarArea)
        m_calendarArea->deleteLater();
    m_calendarArea = area;
    if (area) {
        area->setParent(m_calendarFrame);
        m_calendarFrame->layout()->addWidget(area);
        // A frame not yet on screen shows it with itself: shown now, it would be laid out at once, at a
        // size it does not keep.
        if (m_calendarFrame->isVisible())
            area->show();
    }
}

BodyLayout HomeBody::currentLayout() const {
    return HomeLayout::compute(width(), m_ratio, m_todoCollapsed, m_memoCollapsed);
}

void HomeBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HomeBody::relayout() {
    const BodyLayout layout = currentLayout();
    const int h = height();
    const int left = int(HomeLayout::kLeftSpace);
    // Rounded to whole pixels; for example 612.5 becomes 613.
    const int calendar = int(std::lround(layout.calendarWidth));
    m_calendarFrame->setGeometry(left, 0, calendar, h);
    // Rail mode: the right host is hidden and the rail is pinned to the right edge at kRailWidth.
    if (layout.showRail) {
        m_rightHost->hide();
        m_rail->setGeometry(width() - int(HomeLayout::kRailWidth), 0, int(HomeLayout::kRailWidth), h);
        m_rail->show();
        return;
    }
    m_rail->hide();
    // The right column takes the remaining width, never below zero.
    const int right = std::max(0, width() - left - calendar);
    m_rightHost->setGeometry(left + calendar, 0, right, h);
    m_rightHost->show();
    // With less room than kDividerWidth the divider takes all of it and the panel gets zero width.
    const int dividerWidth = std::min(int(HomeLayout::kDividerWidth), right);
    m_divider->setGeometry(0, 0, dividerWidth, h);
    m_rightPanel->setGeometry(dividerWidth, 0, std::max(0, right - dividerWidth), h);
}

}  // namespace lumaplan
