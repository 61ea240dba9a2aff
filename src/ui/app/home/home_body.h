#pragma once

#include <QWidget>

#include "ui/app/home_layout.h"

namespace lumaplan {

class PanelDivider;
class SideRail;

// The home page's body: 20 pixels of space, the calendar area, then either the right panel (with the
// divider at its left edge) or, when both panels are collapsed, a gap of 20 and the side rail. The
// widths follow HomeLayout exactly; nothing here keeps state but the current ratio and collapse flags.
class HomeBody : public QWidget {
    Q_OBJECT

public:
    HomeBody(QWidget* rightPanel, SideRail* rail, QWidget* parent = nullptr);

    void setState(double ratio, bool todoCollapsed, bool memoCollapsed);
    // Takes ownership of the calendar area's content; nullptr leaves the empty frame.
    void setCalendarArea(QWidget* area);

    BodyLayout currentLayout() const;
    QWidget* calendarFrame() const { return m_calendarFrame; }
    QWidget* rightPanel() const { return m_rightPanel; }
    PanelDivider* divider() const { return m_divider; }
    SideRail* rail() const { return m_rail; }

signals:
    // Each drag step with the new ratio, then the end of the drag.
    void ratioDragged(double ratio);
    void ratioDragFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    double m_ratio = HomeLayout::kDefaultRatio;
    bool m_todoCollapsed = false;
    bool m_memoCollapsed = false;
    QWidget* m_calendarFrame;
    QWidget* m_calendarArea = nullptr;
    QWidget* m_rightHost;
    QWidget* m_rightPanel;
    PanelDivider* m_divider;
    SideRail* m_rail;
};

}  // namespace lumaplan
