/*
 * Builds the shared frame of a settings page: a title bar with a back button, a centred title and
 * a trailing action slot, over a scroll area whose content column is centred and held to
 * kColumnWidth, plus a floating message over the page. Subclasses fill column() and then call
 * finishSetUp(), so that their retranslate() and restyle() overrides run once. changeEvent runs
 * them again on language and palette changes. showEvent decides whether the back button appears,
 * and goBack pops the page from its PageStack.
 */
#include "ui/settings/settings_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("settingsTitleBar"));
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(tr("Back"));
    // Hidden until showEvent finds the page above another page in its stack.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &SettingsPage::goBack);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_title->setAlignment(Qt::AlignCenter);
    // The two ends are as wide as each other, so that the title stays in the middle.
    m_actionSpace = new QWidget(bar);
    auto* leading = new QWidget(bar);
    auto* leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->addWidget(m_back);
    leadingLayout->addStretch(1);
    auto* trailingLayout = new QHBoxLayout(m_actionSpace);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so an action added later by setTitleAction sits at the right end.
    trailingLayout->addStretch(1);
    leading->setFixedWidth(88);
    m_actionSpace->setFixedWidth(88);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(8, 8, 8, 4);
    m_bar->addWidget(leading);
    m_bar->addWidget(m_title, 1);
    m_bar->addWidget(m_actionSpace);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    content->setMaximumWidth(kColumnWidth);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 8, 16, 24);
    m_column->setSpacing(8);
    auto* host = new QWidget;
    // Stretch factors 1, 100 and 1 give the content nearly all spare width until it reaches
    // kColumnWidth; past that the two side stretches share the rest, which keeps the column
    // centred.
    auto* centred = new QHBoxLayout(host);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(content, 100);
    centred->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(host);
    m_scroll->viewport()->setAutoFillBackground(false);
    host->setAutoFillBackground(false);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(m_scroll, 1);
    // It is created after the bar and the scroll area, so as the youngest sibling it is stacked
    // above them.
    m_message = new FloatingMessage(this);
}

void SettingsPage::setTitleAction(QWidget* action) {
    // The cast holds because the constructor gave m_actionSpace a QHBoxLayout.
    action->setParent(m_actionSpace);
    static_cast<QHBoxLayout*>(m_actionSpace->layout())->addWidget(action);
}

QLabel* SettingsPage::addSectionHeading() {
    auto* heading = new QLabel(this);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "overline");
    heading->setContentsMargins(4, 12, 4, 2);
    m_column->addWidget(heading);
    return heading;
}

void SettingsPage::showMessage(const QString& text) {
    m_message->showMessage(text);
}

// This is called from the subclass constructor rather than from the base one, because virtual
// calls made while the base is being constructed reach only the empty base versions.
void SettingsPage::finishSetUp() {
    retranslate();
    m_back->setIcon(PaintedIcon::icon(IconKind::ChevronLeft, activeTheme().scheme.onSurface, 22));
    restyle();
}

void SettingsPage::goBack() {
    // Only the top page is popped, so a click on a page that is no longer on top leaves the stack
    // alone.
    if (PageStack* stack = PageStack::of(this))
        if (stack->top() == this)
            stack->pop();
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const PageStack* stack = PageStack::of(this);
    // Index 0 is the root page, which has nothing to go back to; with no stack at all the button
    // stays hidden.
    m_back->setVisible(stack && stack->indexOf(this) > 0);
}

void SettingsPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_back->setToolTip(tr("Back"));
        retranslate();
    } else if (event->type() == QEvent::PaletteChange) {
        m_back->setIcon(PaintedIcon::icon(IconKind::ChevronLeft, activeTheme().scheme.onSurface, 22));
        restyle();
    }
    QWidget::changeEvent(event);
}

}  // namespace lumaplan
