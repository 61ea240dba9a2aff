/*
 * Shows the memo panel as a header (elided title and collapse button) over a body that holds
 * either an empty placeholder or the plugged-in memo pad. The body is visible only when the panel
 * is neither collapsed by the user nor squeezed for room, and updateBody() combines the two flags.
 * A click on the button only emits collapseToggled; the owner answers with setCollapsed().
 * retranslate() runs on language changes and after each collapse change, so the arrow and tooltip
 * match the state.
 */
#include "ui/app/home/memo_panel_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

MemoPanelFrame::MemoPanelFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("memoPanelFrame"));
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("memoPanelTitle"));
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_collapse = new QToolButton(this);
    m_collapse->setObjectName(QStringLiteral("memoCollapseButton"));
    m_collapse->setCursor(Qt::PointingHandCursor);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 8, 6);
    header->addWidget(m_title, 1);
    header->addWidget(m_collapse);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(10, 0, 10, 10);
    m_placeholder = new QWidget(m_body);
    m_placeholder->setObjectName(QStringLiteral("memoPanelPlaceholder"));
    m_bodyLayout->addWidget(m_placeholder, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_body, 1);

    connect(m_collapse, &QToolButton::clicked, this, &MemoPanelFrame::collapseToggled);
    retranslate();
}

int MemoPanelFrame::headerHeight() const {
    // Item 0 is the header row, the first thing added to the outer layout; its size hint gives the
    // height.
    return layout()->itemAt(0)->sizeHint().height();
}

int MemoPanelFrame::leastOpenHeight() const {
    // The header plus 110 passed through ThemeFonts::grow, so the minimum follows the text scale.
    return headerHeight() + ThemeFonts::grow(110);
}

void MemoPanelFrame::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    updateBody();
    // retranslate() swaps the arrow and tooltip to match the new state.
    retranslate();
}

void MemoPanelFrame::setSqueezed(bool squeezed) {
    // An unchanged value does nothing, so the body is not re-shown needlessly.
    if (squeezed == m_squeezed)
        return;
    m_squeezed = squeezed;
    updateBody();
}

void MemoPanelFrame::updateBody() {
    // Only a change: showing a widget lays it out at once.
    const bool open = !m_collapsed && !m_squeezed;
    // isVisibleTo(this) reads the body's own visibility relative to the frame, so the check holds
    // even while the frame itself is hidden.
    if (m_body->isVisibleTo(this) != open)
        m_body->setVisible(open);
}

void MemoPanelFrame::setMemoPanel(QWidget* panel) {
    if (m_panel == panel)
        return;
    // The previous pad is deleted once control returns to the event loop.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = panel;
    // The placeholder shows only while no pad is plugged in and comes back on nullptr.
    m_placeholder->setVisible(panel == nullptr);
    if (panel) {
        panel->setParent(m_body);
        m_bodyLayout->addWidget(panel, 1);
        // A widget given a new parent becomes hidden, so it is shown explicitly.
        panel->show();
    }
}

void MemoPanelFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MemoPanelFrame::retranslate() {
    m_title->setText(tr("Memo Pad"));
    ThemedIcon::set(m_collapse, m_collapsed ? IconKind::ArrowDown : IconKind::ArrowUp,
                    IconRole::OnSurfaceVariant);
    m_collapse->setToolTip(m_collapsed ? tr("Open") : tr("Close"));
}

}  // namespace lumaplan
