/*
 * Assembles the to-do panel from a header row and a body, and keeps both in step with four inputs:
 * the day, the to-dos, the loading flag and the collapsed flag. Each setter stores its value and
 * calls updateHeader, updateBody or both; the header also follows m_wide, which resizeEvent flips
 * at kWideHeader. The body's outer stack holds the loading line and the content. Inside the
 * content an optional quest panel sits above a second stack that holds the list and the empty-day
 * label. An event filter on the body gives the quest panel new room whenever the body is resized.
 */
#include "ui/app/home/todo_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/quest/weekly_quest_panel.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/todo/todo_list.h"
#include "ui/widgets/cross_fade.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/loading_text.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

TodoPanel::TodoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("todoPanel"));

    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("todoPanelTitle"));
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    // Minimum width 0 lets the title elide rather than hold the header open.
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_date = new ElidedLabel(this);
    m_date->setObjectName(QStringLiteral("todoPanelDate"));
    // The Ignored horizontal policy keeps the date's text from widening the header; its stretch of
    // 1 gives it whatever room the title leaves.
    m_date->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_collapse = new QToolButton(this);
    m_collapse->setObjectName(QStringLiteral("todoCollapseButton"));
    m_collapse->setCursor(Qt::PointingHandCursor);
    m_sortIcon = new QToolButton(this);
    m_sortIcon->setObjectName(QStringLiteral("sortIconButton"));
    m_sortIcon->setCursor(Qt::PointingHandCursor);
    m_sortText = new QPushButton(this);
    m_sortText->setObjectName(QStringLiteral("sortTextButton"));
    m_sortText->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    m_sortText->setCursor(Qt::PointingHandCursor);
    m_weekly = new QToolButton(this);
    m_weekly->setObjectName(QStringLiteral("weeklyButton"));
    m_weekly->setCursor(Qt::PointingHandCursor);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 8, 6);
    header->setSpacing(6);
    auto* titles = new QHBoxLayout;
    titles->setSpacing(8);
    titles->addWidget(m_title, 0);
    titles->addWidget(m_date, 1);
    header->addLayout(titles, 1);
    header->addWidget(m_collapse);
    header->addWidget(m_sortIcon);
    header->addWidget(m_sortText);
    header->addWidget(m_weekly);

    m_body = new QWidget(this);
    m_stack = new QStackedWidget(m_body);
    m_loadingText = new LoadingText(m_stack);
    m_content = new QWidget(m_stack);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(8);
    m_listStack = new QStackedWidget(m_content);
    m_list = new TodoList(m_listStack);
    m_list->setChangeHandler([this](std::vector<Todo> todos) { emit todosChanged(std::move(todos)); });
    m_emptyDay = new QLabel(QStringLiteral("오늘의 할 일이 없습니다 😊"), m_listStack);
    m_emptyDay->setObjectName(QStringLiteral("emptyDayLabel"));
    m_emptyDay->setAlignment(Qt::AlignCenter);
    m_emptyDay->setWordWrap(true);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_emptyDay);
    m_contentLayout->addWidget(m_listStack, 1);
    // Only the loading line joins the stack here; updateBody adds the content the first time it is
    // chosen.
    m_stack->addWidget(m_loadingText);
    // The content joins the stack when it is first shown: until then the layouts do not measure it (the
    // start's first frame shows the loading line, and the empty-day text's emoji font can wait).
    m_content->hide();
    // The filter watches the body rather than the panel, because the quest room is worked out from
    // the body's height without the header.
    m_body->installEventFilter(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(10, 0, 10, 8);
    bodyLayout->addWidget(m_stack);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_body, 1);

    connect(m_collapse, &QToolButton::clicked, this, &TodoPanel::collapseToggled);
    connect(m_sortIcon, &QToolButton::clicked, this, &TodoPanel::sortRequested);
    connect(m_sortText, &QPushButton::clicked, this, &TodoPanel::sortRequested);
    connect(m_weekly, &QToolButton::clicked, this, &TodoPanel::weeklyRequested);

    // Each step below reads the flags' defaults, so the first frame shows the loading line with
    // the collapse arrow pointing up.
    restyle();
    retranslate();
    updateHeader();
    updateBody();
}

void TodoPanel::restyle() {
    const ColorScheme& s = activeTheme().scheme;
    m_sortIcon->setIcon(PaintedIcon::icon(IconKind::Sort, s.primary));
    m_sortText->setIcon(PaintedIcon::icon(IconKind::Sort, s.primary));
    m_weekly->setIcon(PaintedIcon::icon(IconKind::Wrench, s.secondary));
    m_emptyDay->setStyleSheet(QStringLiteral("color: %1;").arg(s.onSurfaceVariant.name()));
    ThemeFonts::setTextSize(m_emptyDay, 15);
    updateHeader();
}

QWidget* TodoPanel::loadingLine() const {
    return m_loadingText;
}

bool TodoPanel::showsLoading() const {
    return m_stack->currentWidget() == m_loadingText;
}

QString TodoPanel::dateText(const QDate& day, const QDate& today) {
    //: Month and day of the selected day: Korean "3월 7일", Japanese "3月7日".
    QString text = QStringLiteral("- ") + TodoPanel::tr("%1/%2").arg(day.month()).arg(day.day());
    if (day == today)
        text += QStringLiteral(" (") + TodoPanel::tr("Today") + QStringLiteral(")");
    return text;
}

void TodoPanel::setDay(const QDate& day, const QDate& today) {
    m_day = day;
    m_today = today;
    // A new day gets a fresh list.
    if (day.isValid())
        m_list->setListKey(QStringLiteral("todos-%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day()));
    updateHeader();
}

void TodoPanel::setTodos(const std::vector<Todo>& todos) {
    // The emptiness is recorded here so that updateBody can choose between the list and the
    // empty-day label.
    m_hasTodos = !todos.empty();
    m_list->setTodos(todos);
    updateBody();
}

void TodoPanel::setLoading(bool loading) {
    m_loading = loading;
    updateBody();
}

void TodoPanel::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    updateHeader();
    updateBody();
}

void TodoPanel::setQuestPanel(QWidget* panel) {
    // Passing the installed panel again changes nothing, so the panel is never scheduled for
    // deletion while it is still in use.
    if (m_questPanel == panel)
        return;
    // The old panel is scheduled for deletion rather than deleted at once.
    if (m_questPanel)
        m_questPanel->deleteLater();
    m_questPanel = panel;
    if (panel) {
        panel->setParent(m_content);
        // Index 0 places the quest panel above the list stack. Stretch 0 leaves the spare height
        // to the list, which has stretch 1.
        m_contentLayout->insertWidget(0, panel, 0);
        panel->show();
        // Inserting the panel does not resize the body, so its room is set here instead.
        fitQuestRoom();
    }
}

int TodoPanel::leastListHeight() {
    // The rows and the list's frame.
    return kLeastRows * TodoList::rowHeight() + 4;
}

int TodoPanel::leastHeight() const {
    // Item 0 of the panel's layout is the header row, so a collapsed panel needs only its height.
    int height = layout()->itemAt(0)->sizeHint().height();
    if (m_collapsed)
        return height;
    const QMargins margins = m_body->layout()->contentsMargins();
    height += margins.top() + margins.bottom() + leastListHeight();
    if (auto* quests = qobject_cast<WeeklyQuestPanel*>(m_questPanel))
        height += quests->leastOpenHeight() + m_contentLayout->spacing();
    return height;
}

void TodoPanel::fitQuestRoom() {
    auto* quests = qobject_cast<WeeklyQuestPanel*>(m_questPanel);
    // Nothing is done while the body has not been laid out yet, or when the plugged-in panel is
    // not a WeeklyQuestPanel.
    if (!quests || m_body->height() <= 0)
        return;
    // The body as laid out in the panel (the content may be pushed taller than that by what it holds).
    const QMargins margins = m_body->layout()->contentsMargins();
    const int body = m_body->height() - margins.top() - margins.bottom();
    // For a body 600 high with margins 0 and 8: body = 592, list = max(296, least rows), room =
    // 592 − 296 − 8 = 288.
    const int list = std::max(int(body * kListShare), leastListHeight());
    // The room never goes negative when the list's least rows already fill the body.
    quests->setRoom(std::max(0, body - list - m_contentLayout->spacing()));
}

bool TodoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize)
        fitQuestRoom();
    return QWidget::eventFilter(watched, event);
}

void TodoPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 519 is narrow and 520 is wide. The header is rebuilt only when the answer
    // changes.
    const bool wide = event->size().width() >= kWideHeader;
    if (wide != m_wide) {
        m_wide = wide;
        updateHeader();
    }
}

void TodoPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        restyle();  // a new theme: the icons and texts coloured here take its colours
    QWidget::changeEvent(event);
}

void TodoPanel::retranslate() {
    m_title->setText(tr("To-do list"));
    m_sortIcon->setToolTip(tr("Sort by time"));
    m_sortText->setText(tr("Sort by time"));
    m_weekly->setToolTip(tr("Weekly to-dos"));
    updateHeader();
}

void TodoPanel::updateHeader() {
    const ColorScheme& s = activeTheme().scheme;
    // A collapsed panel shows the down arrow, since pressing it would open the panel.
    ThemedIcon::set(m_collapse, m_collapsed ? IconKind::ArrowDown : IconKind::ArrowUp,
                    IconRole::OnSurfaceVariant);
    m_collapse->setToolTip(m_collapsed ? tr("Expand") : tr("Collapse"));
    m_sortIcon->setVisible(!m_wide);
    m_sortText->setVisible(m_wide);
    // The date is hidden when the header is narrow or no day is set. Its text is still kept
    // current for any valid day.
    m_date->setVisible(m_wide && m_day.isValid());
    if (m_day.isValid()) {
        m_date->setText(dateText(m_day, m_today));
        // Today is shown in the theme's secondary colour; any other day is a fixed grey.
        const QColor colour = m_day == m_today ? s.secondary : QColor(0x9E, 0x9E, 0x9E);
        m_date->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 600;")
                                  .arg(colour.name())
                                  .arg(ThemeFonts::px(14)));
    }
    // One line with an ellipsis: the labels elide themselves to the width they are given.
    m_title->setToolTip(m_title->text());
}

void TodoPanel::updateBody() {
    // Only a change: showing a widget lays it out at once, hidden parent or not.
    if (m_body->isVisibleTo(this) == m_collapsed)
        m_body->setVisible(!m_collapsed);
    // The cast gives both branches of the conditional the same type.
    QWidget* state = m_loading ? static_cast<QWidget*>(m_loadingText) : m_content;
    // This adds the content to the stack the first time it is needed, and only then does the stack
    // measure it.
    if (state == m_content && m_stack->indexOf(m_content) < 0)
        m_stack->addWidget(m_content);
    QWidget* list = m_hasTodos ? static_cast<QWidget*>(m_list) : m_emptyDay;
    // Loading line, list and empty-day text replace one another with a cross-fade.
    if (state != m_stack->currentWidget() || list != m_listStack->currentWidget())
        CrossFade::start(m_body, kBodyFadeMs);
    m_stack->setCurrentWidget(state);
    m_listStack->setCurrentWidget(list);
}

}  // namespace lumaplan
