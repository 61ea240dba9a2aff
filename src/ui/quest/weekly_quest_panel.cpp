/*
 * Shows the quests of the selected date's week as a header plus a scrollable list of rows. The
 * provider holds the data, and the panel rebuilds from it whenever the provider signals a change,
 * the language changes, the date changes or the collapse state flips. _rebuild recreates the rows
 * and counts. _fitListHeight then sizes the scroll area from the row count, the window height and
 * the room given by setRoom, and _showBody decides what is visible. An event filter on the
 * top-level window makes the list height follow that window's resizes.
 */
#include "ui/quest/weekly_quest_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/quests/todo_quest_engine.h"
#include "state/todo_quest_provider.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/quest/quest_row.h"
#include "ui/quest/quest_texts.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// A fixed midday time inside the date, so the week and day keys in _rebuild come from a moment
// well inside that day rather than at its midnight boundary.
DateTime noonOf(const QDate& date) {
    return DateTime::local(date.year(), date.month(), date.day(), 12);
}

}  // namespace

WeeklyQuestPanel::WeeklyQuestPanel(TodoQuestProvider& provider, bool compact, QWidget* parent)
    : QFrame(parent), m_provider(provider), m_compact(compact) {
    setObjectName(QStringLiteral("weeklyQuestPanel"));
    const DateTime now = m_provider.clock().now();
    // The panel starts on today's date by the provider's clock, so a new panel accepts ticks until
    // setSelectedDate picks another day.
    m_date = QDate(now.year(), now.month(), now.day());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    ThemeFonts::setTextSize(m_title, 16, QFont::Bold);
    header->addWidget(m_title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("questCount"));
    header->addWidget(m_count);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("questStatus"));
    header->addWidget(m_status);
    header->addStretch(1);
    m_collapse = new QToolButton(this);
    m_collapse->setObjectName(QStringLiteral("questCollapse"));
    m_collapse->setAutoRaise(true);
    // The button only flips the user's own choice; being squeezed by setRoom is tracked apart in
    // m_squeezed, so both are kept when either changes.
    connect(m_collapse, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    header->addWidget(m_collapse);
    m_questButton = new QToolButton(this);
    m_questButton->setObjectName(QStringLiteral("questButton"));
    m_questButton->setIcon(PaintedIcon::icon(IconKind::Star, QColor(0xFF, 0xB3, 0x00), 22));
    m_questButton->setAutoRaise(true);
    connect(m_questButton, &QToolButton::clicked, this, &WeeklyQuestPanel::questDialogRequested);
    header->addWidget(m_questButton);
    layout->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_rows = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_scroll->setWidget(m_rows);
    layout->addWidget(m_scroll);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("questEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The empty line is one row tall, so the open panel has the same height with no quests as with
    // one.
    m_empty->setMinimumHeight(rowHeight());
    layout->addWidget(m_empty);

    // Every provider change rebuilds all rows; the call below fills the panel before it is first
    // shown.
    connect(&m_provider, &TodoQuestProvider::changed, this, &WeeklyQuestPanel::_rebuild);
    _rebuild();
}

void WeeklyQuestPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        _rebuild();
    QFrame::changeEvent(event);
}

void WeeklyQuestPanel::_fitListHeight() {
    // The rows' share of the window's height; the dividers between rows come on top.
    const int windowHeight = window() != this ? window()->height() : 800;
    const int dividers = std::max(0, m_shownRows - 1);
    // With rowHeight() at 60 in a window 800 high, three rows ask for 180 pixels and get 180,
    // while five rows ask for 300 and are capped at 208.
    int height = listHeightFor(m_shownRows, windowHeight);
    // What is left of the room under the header.
    const int header = layout()->itemAt(0)->sizeHint().height() + layout()->spacing();
    // m_room still at int's maximum means setRoom was never called, so there is no cap; a room of
    // 150 with a 30-pixel header limits the list to 120.
    if (m_room != std::numeric_limits<int>::max())
        height = std::min(height, std::max(0, m_room - header));
    const bool squeezed = height < rowHeight();
    // The scroll area never shrinks below one row, and the n−1 one-pixel dividers are added only
    // when every row fits: three 60-pixel rows give 182, while a list capped at 120 stays 120 and
    // scrolls.
    m_scroll->setFixedHeight(std::max(height, rowHeight()) +
                             (height >= rowHeight() * m_shownRows ? dividers : 0));
    // _showBody runs here only when the squeezed state flips, because _rebuild calls it on its
    // own.
    if (squeezed != m_squeezed) {
        m_squeezed = squeezed;
        _showBody();
    }
}

int WeeklyQuestPanel::leastOpenHeight() const {
    // This is the same sum _fitListHeight tests against: with less room than header, spacing and
    // one row, the panel becomes squeezed.
    return layout()->itemAt(0)->sizeHint().height() + layout()->spacing() + rowHeight();
}

void WeeklyQuestPanel::setRoom(int pixels) {
    // An unchanged room skips the refit.
    if (pixels == m_room)
        return;
    m_room = pixels;
    _fitListHeight();
}

void WeeklyQuestPanel::_showBody() {
    const bool open = !m_collapsed && !m_squeezed;
    // The rows and the empty line never show together; m_shownRows picks which one.
    m_scroll->setVisible(open && m_shownRows > 0);
    m_empty->setVisible(open && m_shownRows == 0);
    // Nothing to open while there is no room for it.
    m_collapse->setVisible(!m_squeezed);
}

void WeeklyQuestPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Reparenting can change the enclosing window, so the filter moves from the old window to the
    // new one on show; m_watchedWindow is a QPointer, so a destroyed window reads as null and is
    // skipped.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        // When the panel is itself the window, no filter is installed and _fitListHeight uses its
        // default height.
        if (m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    _fitListHeight();
}

bool WeeklyQuestPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        _fitListHeight();
    // Every event is passed on unchanged; the filter only watches for resizes.
    return QFrame::eventFilter(watched, event);
}

void WeeklyQuestPanel::setSelectedDate(const QDate& date) {
    m_date = date;
    _rebuild();
}

void WeeklyQuestPanel::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    _rebuild();
}

bool WeeklyQuestPanel::isToday() const {
    const DateTime now = m_provider.clock().now();
    return m_date == QDate(now.year(), now.month(), now.day());
}

int WeeklyQuestPanel::listHeightFor(int rows, int windowHeight) const {
    const int row = rowHeight();
    // The cap is 26% of the window height (22% when compact), held between one and six rows: with
    // 60-pixel rows a 300-pixel window gives 78 and a 2000-pixel window gives 520, clamped to 360.
    // Even zero rows ask for one row.
    const int most = std::clamp(static_cast<int>(windowHeight * (m_compact ? 0.22 : 0.26)), row, 6 * row);
    return std::clamp(row * rows, row, most);
}

QString WeeklyQuestPanel::headerCountText() const {
    return m_count->text();
}

QString WeeklyQuestPanel::statusText() const {
    return m_status->text();
}

void WeeklyQuestPanel::markDone(const QString& questId) {
    // Taps on any date other than today are ignored without a message.
    if (!isToday())
        return;
    const auto result = m_provider.markDoneToday(questId.toStdString(), m_provider.clock().now());
    // The outcome message appears only when the provider returns a result and the panel is
    // visible.
    if (result && isVisible())
        FloatingMessage::of(this)->showMessage(QuestTexts::markDoneMessage(*result));
}

void WeeklyQuestPanel::_rebuild() {
    m_title->setText(tr("Quests"));
    ThemedIcon::set(m_collapse, m_collapsed ? IconKind::ArrowDown : IconKind::ArrowUp,
                    IconRole::OnSurfaceVariant);
    m_collapse->setToolTip(m_collapsed ? tr("Expand") : tr("Collapse"));
    m_questButton->setToolTip(tr("To-do Quest"));
    const bool today = isToday();
    m_status->setText(today ? tr("Available today") : tr("Unavailable"));

    const DateTime day = noonOf(m_date);
    const std::string weekKey = TodoQuestEngine::weekKey(day);
    std::vector<WeeklyQuest> quests = m_provider.activeWeeklyQuestsForDate(day);
    // Quests with a scheduled deletion are left out of both the list and the count, even while
    // still active this week.
    std::erase_if(quests, [](const WeeklyQuest& q) { return q.pendingDeletedAtWeekKey.has_value(); });

    // Empties the old rows, dividers and stretch; the stretch item has no widget, so for it only
    // the item itself is deleted.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int done = 0;
    const std::string dayKey = TodoQuestEngine::dateKey(day);
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const WeeklyQuest& quest = quests[i];
        const WeeklyQuestProgress progress = m_provider.progressForWeek(quest, weekKey);
        // A quest is complete once achievedCount reaches target, for example 3 of 3 or more.
        const bool complete = progress.achievedCount >= progress.target;
        if (complete)
            ++done;
        const bool doneToday = std::find(progress.doneDateKeys.begin(), progress.doneDateKeys.end(),
                                         dayKey) != progress.doneDateKeys.end();
        // Complete takes precedence over done today, so a quest finished by today's tick shows as
        // complete.
        const QuestRow::Mark mark = complete    ? QuestRow::Mark::Complete
                                    : doneToday ? QuestRow::Mark::DoneToday
                                                : QuestRow::Mark::Open;
        // Dividers go only between rows, so n rows give the n−1 dividers that _fitListHeight
        // allows for.
        if (i > 0) {
            auto* divider = new QFrame(m_rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("color: %1;").arg(activeTheme().scheme.outlineVariant.name()));
            m_rowsLayout->addWidget(divider);
        }
        auto* row = new QuestRow(quest, progress, mark, today, rowHeight(), m_rows);
        connect(row, &QuestRow::tapped, this, &WeeklyQuestPanel::markDone);
        m_rowsLayout->addWidget(row);
    }
    m_rowsLayout->addStretch(1);
    // For example, two complete quests out of five shown reads "2/5 done".
    m_count->setText(QStringLiteral("%1/%2").arg(done).arg(quests.size()) + tr(" done"));
    m_empty->setText(tr("No quests added."));
    // This must be set before _fitListHeight and _showBody, which size and show the list from it.
    m_shownRows = static_cast<int>(quests.size());
    _fitListHeight();
    // Called every time, because _fitListHeight calls it only when squeezing changes, and a new
    // row count or a collapse also changes what is shown.
    _showBody();
}

}  // namespace lumaplan
