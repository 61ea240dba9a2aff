/*
 * Shows another user's calendar read-only, driven by a SharedCalendarProvider that this page owns.
 * Each provider change calls rebuild, which picks one of three stacked panes (loading, error,
 * calendar) and, on the calendar pane, fills a 42-day MonthGrid from the provider's holidays,
 * recurring events and memos for the month of m_focused. A click on a day opens a sheet of labels
 * for that day over a dimmed SheetLayer; a click on the layer closes it. Resizes and an open
 * sheet's refills go through placeSheet and _showDayDetails, and the destructor stops the
 * provider.
 */
#include "ui/share/shared_calendar_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/lunar/lunar_month_cache.h"
#include "planner/calendar_data_service.h"
#include "state/shared_calendar_provider.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/calendar/month_grid.h"
#include "ui/share/calendar_share_page.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Bounds for showMonth; stepping past them stays at the bound, e.g. one month on from 2100-12-15
// gives 2101-01-15, which is clamped to 2100-12-31.
const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 12, 31);

// Click anywhere on it: closes the day sheet.
class SheetLayer : public QWidget {
public:
    // Covers the whole page under the day sheet; any mouse release on it runs the callback, which
    // the page sets to closeDaySheet.
    SheetLayer(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), m_onClick(std::move(onClick)) {
        // A plain QWidget subclass paints its style sheet background only with this attribute, and
        // the dimming colour is set through that style sheet.
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("daySheetLayer"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { m_onClick(); }

private:
    std::function<void()> m_onClick;
};

}  // namespace

// The provider is built with a loader for the public holidays. Focused and selected days both
// start at the clock's today, and m_hasPhoto is true for any URL that is not blank.
SharedCalendarPage::SharedCalendarPage(DocumentClient& documents, const QString& ownerUid,
                                       const QString& ownerLabel, const QString& ownerPhotoURL,
                                       const Clock& clock, QWidget* parent)
    : QWidget(parent),
      m_provider(std::make_unique<SharedCalendarProvider>(
          documents, ownerUid.toStdString(), [] { return CalendarDataService().loadIcsHolidays(); })),
      m_clock(clock),
      m_label(ownerLabel),
      m_hasPhoto(!ownerPhotoURL.trimmed().isEmpty()) {
    setObjectName(QStringLiteral("sharedCalendarPage"));
    const DateTime now = m_clock.now();
    m_focused = QDate(now.year(), now.month(), now.day());
    m_selected = m_focused;

    // Title bar.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 4);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setToolTip(QStringLiteral("뒤로"));
    // Stays hidden until showEvent finds the page above the first one on its stack.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Pops only while this page is on top, so the click never pops a different page.
        if (PageStack* stack = PageStack::of(this); stack && stack->top() == this)
            stack->pop();
    });
    m_avatar = new QLabel(bar);
    m_avatar->setFixedSize(28, 28);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_title->setText(titleText());
    m_refresh = new QToolButton(bar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(QStringLiteral("새로고침"));
    m_refresh->setAccessibleName(QStringLiteral("새로고침"));
    connect(m_refresh, &QToolButton::clicked, this, &SharedCalendarPage::reload);
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_avatar);
    barLayout->addWidget(m_title, 1);
    barLayout->addWidget(m_refresh);

    // The panes must be added in this order, because rebuild selects them by the indexes 0
    // (loading), 1 (error) and 2 (calendar).
    m_states = new QStackedWidget(this);
    // 0: loading.
    auto* loading = new QWidget(m_states);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusyCircle(loading, 32), 0, Qt::AlignHCenter);
    m_loadingText = new QLabel(QStringLiteral("일정을 불러오는 중…"), loading);
    m_loadingText->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(m_loadingText);
    loadingLayout->addStretch(1);
    m_states->addWidget(loading);
    // 1: error.
    m_errorLabel = new QLabel(m_states);
    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_states->addWidget(m_errorLabel);
    // 2: the calendar.
    auto* calendar = new QWidget(m_states);
    auto* calendarLayout = new QVBoxLayout(calendar);
    calendarLayout->setContentsMargins(12, 4, 12, 12);
    auto* header = new QHBoxLayout;
    m_previous = new QToolButton(calendar);
    m_previous->setObjectName(QStringLiteral("previousMonth"));
    m_previous->setToolTip(QStringLiteral("이전 달"));
    m_next = new QToolButton(calendar);
    m_next->setObjectName(QStringLiteral("nextMonth"));
    m_next->setToolTip(QStringLiteral("다음 달"));
    m_month = new QLabel(calendar);
    m_month->setObjectName(QStringLiteral("monthTitle"));
    m_month->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_month->setAlignment(Qt::AlignCenter);
    header->addStretch(1);
    header->addWidget(m_previous);
    header->addWidget(m_month);
    header->addWidget(m_next);
    header->addStretch(1);
    calendarLayout->addLayout(header);
    m_grid = new MonthGrid(calendar);
    calendarLayout->addWidget(m_grid, 1);
    m_states->addWidget(calendar);
    // Arrows, swipes and month steps all count from m_focused, and showMonth clamps the result.
    connect(m_previous, &QToolButton::clicked, this, [this] { showMonth(m_focused.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { showMonth(m_focused.addMonths(1)); });
    connect(m_grid, &MonthGrid::swiped, this, [this](int months) { showMonth(m_focused.addMonths(months)); });
    connect(m_grid, &MonthGrid::monthStepRequested, this,
            [this](int months) { showMonth(m_focused.addMonths(months)); });
    connect(m_grid, &MonthGrid::dayClicked, this, &SharedCalendarPage::_showDayDetails);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(m_states, 1);

    // The day sheet over a dimmed page.
    m_sheetLayer = new SheetLayer(this, [this] { closeDaySheet(); });
    m_sheetLayer->hide();
    m_sheet = new QFrame(this);
    m_sheet->setObjectName(QStringLiteral("daySheet"));
    m_sheet->setProperty(ThemeStyleSheet::kRoleProperty, "dialog");
    auto* sheetLayout = new QVBoxLayout(m_sheet);
    sheetLayout->setContentsMargins(0, 8, 0, 8);
    auto* scroll = new QScrollArea(m_sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Has no parent until setWidget hands it to the scroll area.
    auto* lines = new QWidget;
    lines->setAutoFillBackground(false);
    m_sheetLines = new QVBoxLayout(lines);
    m_sheetLines->setContentsMargins(20, 8, 20, 8);
    scroll->setWidget(lines);
    scroll->viewport()->setAutoFillBackground(false);
    sheetLayout->addWidget(scroll);
    m_sheet->hide();

    // Every provider change redraws the page, including an open sheet.
    connect(m_provider.get(), &SharedCalendarProvider::changed, this, &SharedCalendarPage::rebuild);
    restyle();
    // rebuild runs before reload, so the page shows the provider's current state at once rather
    // than an empty pane.
    rebuild();
    reload();
}

SharedCalendarPage::~SharedCalendarPage() {
    // Stops the provider before the unique_ptr destroys it.
    m_provider->stop();
}

QString SharedCalendarPage::titleText() const {
    // Falls back to the generic title when the label is empty or only spaces.
    return m_label.trimmed().isEmpty() ? QStringLiteral("공유 캘린더") : m_label;
}

QString SharedCalendarPage::monthText() const {
    // Only the month is zero-padded, e.g. March 2024 gives "2024. 03.".
    return QStringLiteral("%1. %2.").arg(m_focused.year()).arg(m_focused.month(), 2, 10, QLatin1Char('0'));
}

void SharedCalendarPage::reload() {
    m_provider->load();
}

void SharedCalendarPage::showMonth(const QDate& day) {
    // An invalid date leaves the shown month as it is.
    if (!day.isValid())
        return;
    m_focused = std::clamp(day, kFirstDay, kLastDay);
    rebuild();
}

void SharedCalendarPage::rebuild() {
    const SharedCalendarProvider& data = *m_provider;
    // Refresh is disabled while loading, and the loading and error panes return before the grid is
    // touched.
    m_refresh->setEnabled(!data.isLoading());
    if (data.isLoading()) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (data.error()) {
        m_errorLabel->setText(QString::fromStdString(*data.error()));
        m_states->setCurrentIndex(1);
        return;
    }
    m_states->setCurrentIndex(2);
    m_month->setText(monthText());
    const QDate first(m_focused.year(), m_focused.month(), 1);
    // dayOfWeek counts Monday 1 to Sunday 7, so % 7 makes Sunday 0; a month starting on Wednesday
    // (3) starts the grid 3 days earlier, and one starting on Sunday (7 % 7 = 0) starts on the
    // 1st.
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));  // back to Sunday
    // Six weeks of seven days, enough for any month whatever weekday it starts on.
    std::array<MonthGrid::Day, 42> days;
    for (int i = 0; i < 42; ++i) {
        MonthGrid::Day& cell = days[static_cast<std::size_t>(i)];
        cell.date = start.addDays(i);
        // The year is compared as well, so the same month of a neighbouring year never counts as
        // in the month.
        cell.inMonth = cell.date.month() == first.month() && cell.date.year() == first.year();
        cell.holidayName = data.holidayOn(cell.date);
        cell.events = data.eventsOn(cell.date);
        cell.memos = data.memosOn(cell.date);
        cell.lunar = MonthViewModel::lunarText(cell.date, LunarMonthCache::shared());
    }
    const DateTime now = m_clock.now();
    // No day is drawn as selected: the viewer's selected day looks like every other day.
    m_grid->setDays(std::move(days), QDate(), QDate(now.year(), now.month(), now.day()));
    // An open sheet is refilled for m_selected so that it shows the new data.
    if (m_sheet->isVisible())
        _showDayDetails(m_selected);
}

void SharedCalendarPage::_showDayDetails(const QDate& day) {
    if (!day.isValid())
        return;
    m_selected = day;
    // A day from a neighbouring month moves the grid there first. If the sheet is already open,
    // rebuild re-enters this method with the same day, which now lies in the focused month, so it
    // goes no deeper.
    if (day.year() != m_focused.year() || day.month() != m_focused.month()) {
        m_focused = day;
        rebuild();
    }
    m_focused = day;
    // Removes the previous lines, stretch included; a stretch item has no widget, and deleting a
    // null pointer does nothing.
    while (QLayoutItem* item = m_sheetLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ColorScheme& scheme = activeTheme().scheme;
    const QColor red = scheme.error;
    // Adds one selectable label: a non-null role sets the theme role property, and a valid colour
    // adds an inline text colour, while QColor() keeps the theme's colour.
    const auto add = [this](const QString& text, const char* role, const QColor& colour, const QString& name,
                            bool wrap) {
        auto* line = new QLabel(text);
        line->setObjectName(name);
        if (role)
            line->setProperty(ThemeStyleSheet::kRoleProperty, role);
        if (colour.isValid())
            line->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeStyleSheet::css(colour)));
        line->setWordWrap(wrap);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_sheetLines->addWidget(line);
        return line;
    };
    // No zero-padding here, e.g. 2024.3.5, followed by the lunar text when there is one.
    QString date = QStringLiteral("%1.%2.%3").arg(day.year()).arg(day.month()).arg(day.day());
    if (const auto lunar = MonthViewModel::lunarText(day, LunarMonthCache::shared()))
        date += QLatin1Char(' ') + *lunar;
    add(date, "title", QColor(), QStringLiteral("sheetDate"), false);
    if (const auto holiday = m_provider->holidayOn(day))
        add(CalendarDayContent::holidayTitle(QString::fromStdString(*holiday)), nullptr, red,
            QStringLiteral("sheetHoliday"), true);
    const std::vector<RecurringEvent> events = m_provider->eventsOn(day);
    if (!events.empty()) {
        add(QStringLiteral("반복 일정"), "overline", QColor(), QStringLiteral("sheetHeading"), false);
        for (const RecurringEvent& event : events) {
            QLabel* line =
                add(QString::fromStdString(event.title), nullptr,
                    QColor::fromRgba(static_cast<QRgb>(event.color)), QStringLiteral("sheetEvent"), true);
            // Keeps each event title to two lines of text plus 2 pixels.
            line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 2);
        }
    }
    // The memo heading always appears, followed by a note when the day has no memos.
    add(QStringLiteral("메모"), "overline", QColor(), QStringLiteral("sheetHeading"), false);
    const std::vector<CalendarMemo> memos = m_provider->memosOn(day);
    if (memos.empty())
        add(QStringLiteral("메모가 없습니다."), "caption", QColor(), QStringLiteral("sheetEmpty"), false);
    for (const CalendarMemo& memo : memos) {
        // The memo's colour is shown as a dot in a span; the text is HTML-escaped because the
        // label is switched to rich text, and daySheetLines strips the span again.
        const QString dot = QStringLiteral("<span style=\"color:%1\">●</span> ")
                                .arg(memoColor(QString::fromStdString(memo.color)).name());
        QLabel* line = add(dot + QString::fromStdString(memo.text).toHtmlEscaped(), nullptr, QColor(),
                           QStringLiteral("sheetMemo"), true);
        line->setTextFormat(Qt::RichText);
    }
    m_sheetLines->addStretch(1);
    // Uses the theme's scrim, or black when the theme has none, at 28% opacity.
    QColor dim = scheme.scrim.isValid() ? scheme.scrim : QColor(Qt::black);
    dim.setAlphaF(0.28);
    m_sheetLayer->setStyleSheet(
        QStringLiteral("#daySheetLayer { background: %1; }").arg(ThemeStyleSheet::css(dim)));
    // The sheet is placed before it is shown; the layer is raised first and the sheet second, so
    // the sheet ends up above the layer and both are above the panes.
    placeSheet();
    m_sheetLayer->show();
    m_sheetLayer->raise();
    m_sheet->show();
    m_sheet->raise();
}

void SharedCalendarPage::closeDaySheet() {
    m_sheet->hide();
    m_sheetLayer->hide();
}

QFrame* SharedCalendarPage::daySheet() const {
    // Returns nullptr while the sheet is hidden.
    return m_sheet->isVisible() ? m_sheet : nullptr;
}

QStringList SharedCalendarPage::daySheetLines() const {
    QStringList lines;
    for (int i = 0; i < m_sheetLines->count(); ++i) {
        if (auto* line = qobject_cast<QLabel*>(m_sheetLines->itemAt(i)->widget())) {
            QString text = line->text();
            // For a memo line this keeps only the text after the coloured dot and turns &amp; back
            // into &; no other escapes are undone.
            if (line->textFormat() == Qt::RichText)
                text = text.section(QStringLiteral("</span> "), 1)
                           .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            lines << text;
        }
    }
    return lines;
}

void SharedCalendarPage::placeSheet() {
    // The sheet is 55% of the page height, kept between 320 and 560, and at most 720 wide, centred
    // at the bottom. An 800-pixel page gives 440; a 300-pixel page gives 320, placed at y 0 and
    // cut to 300.
    const int height = std::clamp(static_cast<int>(this->height() * 0.55), 320, 560);
    const int width = std::min(this->width(), 720);
    m_sheetLayer->setGeometry(rect());
    m_sheet->setGeometry((this->width() - width) / 2, std::max(0, this->height() - height), width,
                         std::min(height, this->height()));
}

void SharedCalendarPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only an open sheet needs moving; _showDayDetails places it each time it opens.
    if (m_sheet->isVisible())
        placeSheet();
}

void SharedCalendarPage::changeEvent(QEvent* event) {
    // A palette change redraws the painted icons and colours for the new theme.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void SharedCalendarPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const PageStack* stack = PageStack::of(this);
    // The back button appears only when the page is above the first page of its stack.
    m_back->setVisible(stack && stack->indexOf(this) > 0);
}

void SharedCalendarPage::restyle() {
    const ColorScheme& scheme = activeTheme().scheme;
    m_back->setIcon(PaintedIcon::icon(IconKind::ChevronLeft, scheme.onSurface, 22));
    m_refresh->setIcon(PaintedIcon::icon(IconKind::Renew, scheme.onSurfaceVariant, 22));
    m_previous->setIcon(PaintedIcon::icon(IconKind::ChevronLeft, scheme.onSurfaceVariant, 22));
    m_next->setIcon(PaintedIcon::icon(IconKind::ChevronRight, scheme.onSurfaceVariant, 22));
    // The avatar is always drawn with an empty number.
    m_avatar->setPixmap(shareAvatar(QString(), 28));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeStyleSheet::css(scheme.error)));
    // Recolours every BusyCircle under the page, including the one on the loading pane.
    for (BusyCircle* circle : findChildren<BusyCircle*>())
        circle->setColour(scheme.primary);
}

}  // namespace lumaplan
