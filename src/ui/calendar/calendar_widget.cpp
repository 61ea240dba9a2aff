/*
 * Runs the calendar page. The constructor builds the header buttons and a scrollable MonthGrid,
 * then connects the grid's pointer and keyboard signals to the handlers below and the memo side
 * sheet's requests to the model's memo provider. m_sheetDay is set only while the side sheet is
 * open, and the resize, refresh, back and Escape handling all read it. m_popup tracks the single
 * quick memo popup, and m_lastClickDay with m_lastClickMicros detect double clicks. The model's
 * cellsChanged signal triggers each redraw, while selection changes call drawCells directly.
 */
#include "ui/calendar/calendar_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "state/calendar_memos_provider.h"
#include "state/month_days_provider.h"
#include "state/month_view_model.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/calendar/custom_holiday_dialog.h"
#include "ui/calendar/month_grid.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/calendar/recurring_event_dialog.h"
#include "ui/memo/memo_side_sheet.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/after_first_paint.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// Gives each header button the same 34×34 auto-raised look with a 22 px icon; retranslate later
// recolours these icons.
QToolButton* headerButton(IconKind icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    ThemedIcon::set(button, icon, IconRole::OnSurfaceVariant, 22);
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Covers the calendar while the side sheet is open: a blurred, slightly dimmed picture of what lies
// behind, and a press on it closes the sheet.
class SideSheetLayer : public QWidget {
public:
    explicit SideSheetLayer(CalendarWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("sideSheetLayer"));
    }

    // The layer hides itself first so the grab shows the calendar without the old backdrop.
    // Scaling down to a sixth and back up smooths the picture into a blur, so an 840×600 calendar
    // passes through 140×100. expandedTo keeps a tiny widget from scaling to zero size.
    void capture() {
        hide();
        const QPixmap shot = m_owner->grab();
        const QSize small = (shot.size() / 6).expandedTo(QSize(1, 1));
        m_backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Showing and raising put the layer above the grid; openSideSheet raises the sheet
        // afterwards so the sheet stays on top.
        show();
        raise();
    }

protected:
    // Draws the backdrop stretched over the layer, then a black wash at alpha 40 of 255; before
    // any capture only the wash is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_backdrop.isNull())
            painter.drawPixmap(rect(), m_backdrop);
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
    }
    // Accepting keeps the press from reaching anything beneath, so a press anywhere outside the
    // sheet only closes it.
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        m_owner->closeSideSheet();
    }

private:
    // The calendar this layer covers and grabs; it is also the layer's QWidget parent.
    CalendarWidget* m_owner;
    // The blurred picture from the last capture; it stays empty until the first one.
    QPixmap m_backdrop;
};

// The default confirmer is the shared confirmation dialog. m_pageSelected starts at the model's
// selected day, so a setSelectedDay call with that same day is ignored.
CalendarWidget::CalendarWidget(MonthViewModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_confirm([](QWidget* parent, const ConfirmRequest& request) { return askToConfirm(parent, request); }),
      m_pageSelected(model.selectedDay()) {
    setObjectName(QStringLiteral("calendarWidget"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    ThemeFonts::setTextSize(m_title, 18, QFont::Bold);
    header->addWidget(m_title, 1);
    m_wrapButton = headerButton(IconKind::WrapText, this);
    m_wrapButton->setObjectName(QStringLiteral("memoWrapButton"));
    m_shareButton = headerButton(IconKind::Group, this);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_holidayButton = headerButton(IconKind::Add, this);
    m_holidayButton->setObjectName(QStringLiteral("holidayButton"));
    m_recurringButton = headerButton(IconKind::Renew, this);
    m_recurringButton->setObjectName(QStringLiteral("recurringButton"));
    for (QToolButton* button : {m_wrapButton, m_shareButton, m_holidayButton, m_recurringButton})
        header->addWidget(button);
    layout->addLayout(header);

    // The grid scrolls vertically only, and widgetResizable makes it follow the viewport's width.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // the grid takes the keyboard itself
    m_grid = new MonthGrid(m_scroll);
    m_scroll->setWidget(m_grid);
    layout->addWidget(m_scroll, 1);

    // The wrap button only toggles the model; the icon and tooltip follow through memoWrapChanged
    // below.
    connect(m_wrapButton, &QToolButton::clicked, &m_model, &MonthViewModel::toggleMemoWrap);
    connect(m_shareButton, &QToolButton::clicked, this, &CalendarWidget::shareRequested);
    connect(m_holidayButton, &QToolButton::clicked, this, &CalendarWidget::showCustomHolidayDialog);
    connect(m_recurringButton, &QToolButton::clicked, this, [this] { showRecurringDialog(); });
    connect(m_grid, &MonthGrid::dayClicked, this, &CalendarWidget::onDayClicked);
    connect(m_grid, &MonthGrid::dayRightClicked, this, &CalendarWidget::onDayRightClicked);
    connect(m_grid, &MonthGrid::editClicked, this, &CalendarWidget::openSideSheet);
    connect(m_grid, &MonthGrid::swiped, this, &CalendarWidget::onSwipe);
    // Keyboard moves are day or month offsets from the model's selected day. selectByKeyboard
    // clamps them and turns the page when needed.
    connect(m_grid, &MonthGrid::moveRequested, this,
            [this](int days) { selectByKeyboard(m_model.selectedDay().addDays(days)); });
    connect(m_grid, &MonthGrid::monthStepRequested, this,
            [this](int months) { selectByKeyboard(m_model.selectedDay().addMonths(months)); });
    connect(m_grid, &MonthGrid::todayRequested, this, [this] { selectByKeyboard(m_model.today()); });
    // Opening by keyboard requires the selected day to be in the focused month, the same rule
    // onDayClicked applies to the pointer.
    connect(m_grid, &MonthGrid::openRequested, this, [this] {
        if (m_model.isInFocusedMonth(m_model.selectedDay()))
            openSideSheet(m_model.selectedDay());
    });
    // Kept in window coordinates because the quick memo popup is a child of the window and is
    // placed from this point.
    connect(m_grid, &MonthGrid::pointerDown, this,
            [this](const QPoint& at) { m_lastPointerDown = m_grid->mapTo(window(), at); });

    // The layer is created before the sheet, so the sheet comes later in stacking order. Both stay
    // hidden until openSideSheet.
    m_sheetLayer = new SideSheetLayer(this);
    m_sheetLayer->hide();
    m_sheet = new MemoSideSheet(this);
    m_sheet->hide();
    // The animation moves only the sheet's position; its size is set by setGeometry before each
    // start.
    m_sheetSlide = new QPropertyAnimation(m_sheet, "pos", this);
    m_sheetSlide->setDuration(kSheetSlideMs);
    m_sheetSlide->setEasingCurve(QEasingCurve::OutCubic);
    // The lambdas below capture memos by reference, so the model's memo provider must outlive this
    // widget.
    CalendarMemosProvider& memos = m_model.memos();
    // Single-day adds go to m_sheetDay, the day the sheet was opened for. An add that arrives
    // after the sheet has closed is dropped.
    connect(m_sheet, &MemoSideSheet::addRequested, this,
            [this, &memos](const QString& text, const QString& colour) {
                if (m_sheetDay)
                    memos.addForDay(*m_sheetDay, text, colour);
            });
    connect(m_sheet, &MemoSideSheet::addRangeRequested, &memos, &CalendarMemosProvider::addForRange);
    connect(m_sheet, &MemoSideSheet::updateRequested, &memos, &CalendarMemosProvider::update);
    // The provider takes memo ids as std::string.
    connect(m_sheet, &MemoSideSheet::deleteRequested, this,
            [&memos](const QString& id) { memos.remove(id.toStdString()); });
    connect(m_sheet, &MemoSideSheet::closeRequested, this, &CalendarWidget::closeSideSheet);

    // On each model change the open sheet's memo list is refreshed before the grid redraws.
    connect(&m_model, &MonthViewModel::cellsChanged, this, [this] {
        refreshSheet();
        drawCells();
    });
    // retranslate recolours the wrap icon and rewrites its tooltip to match the new state.
    connect(&m_model, &MonthViewModel::memoWrapChanged, this, [this](bool wrap) {
        m_grid->setMemoWrap(wrap);
        retranslate();
    });
    connect(&m_model, &MonthViewModel::failed, this, [this](const QString& message) {
        FloatingMessage::of(this)->showMessage(message, FloatingMessage::kDurationMs, true);
    });
    // These calls copy the model's current state before any signal has arrived.
    m_grid->setMemoWrap(m_model.memoWrap());
    retranslate();
    drawCells();
    // A large account's memos are read once the first frame is up (when they have not been yet).
    afterFirstPaint(m_grid, [this] { m_model.loadMemosIfNeeded(); });
}

// The popup is parented to the window, not to this widget, so it is hidden and scheduled for
// deletion here; otherwise it would outlive the calendar.
CalendarWidget::~CalendarWidget() {
    dismissQuickMemoPopup();
}

void CalendarWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Sets texts and icons again. The share and wrap tooltips are literals outside tr, so a language
// change leaves them as they are. The wrap icon uses the primary role while wrapping is on.
void CalendarWidget::retranslate() {
    m_title->setText(tr("Calendar"));
    m_wrapButton->setToolTip(m_model.memoWrap() ? QStringLiteral("메모 줄바꿈: 켜짐")
                                                : QStringLiteral("메모 줄바꿈: 꺼짐"));
    ThemedIcon::set(m_wrapButton, IconKind::WrapText,
                    m_model.memoWrap() ? IconRole::Primary : IconRole::OnSurfaceVariant, 22);
    for (auto [button, kind] :
         {std::pair{m_shareButton, IconKind::Group}, std::pair{m_holidayButton, IconKind::Add},
          std::pair{m_recurringButton, IconKind::Renew}})
        ThemedIcon::set(button, kind, IconRole::OnSurfaceVariant, 22);
    m_shareButton->setToolTip(QStringLiteral("공유 관리"));
    m_holidayButton->setToolTip(tr("Add holiday"));
    m_recurringButton->setToolTip(tr("Recurring schedules"));
}

void CalendarWidget::setFocusedDay(const QDate& day) {
    m_model.setFocusedDay(day);
}

QDate CalendarWidget::focusedDay() const {
    return m_model.focusedDay();
}

// Compares with the page's previous day, not with the model. For example, the page gives A, the
// user clicks B (the model now holds B), and the page gives A again: the call is ignored and B
// stays selected.
void CalendarWidget::setSelectedDay(const QDate& day) {
    if (!day.isValid() || day == m_pageSelected)
        return;
    m_pageSelected = day;
    m_model.setSelectedDay(day);
    drawCells();
}

QDate CalendarWidget::selectedDay() const {
    return m_model.selectedDay();
}

// Every selection path ends here: the grid gets the model's cells with the selected day and today,
// then plays its selection effect.
void CalendarWidget::drawCells() {
    m_grid->setDays(m_model.cells(), m_model.selectedDay(), m_model.today());
    m_grid->playSelectionEffect();
}

// The layer and sheet follow the new size only while the sheet is open; the backdrop picture is
// stretched, not recaptured.
void CalendarWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_sheetDay) {
        m_sheetLayer->setGeometry(rect());
        m_sheet->setGeometry(sheetGeometry());
    }
}

// ----- pointer actions -----

void CalendarWidget::onDayClicked(const QDate& day) {
    // Days of neighbouring months are ignored and do not touch the double-click record.
    if (!m_model.isInFocusedMonth(day))
        return;
    // Time comes from the model's clock in microseconds, so the limit is compared as 350000.
    // Clicks at 1000000 and 1300000 µs on the same day make a double click.
    const std::int64_t now = m_model.clock().nowMicroseconds();
    const bool isDouble =
        m_lastClickDay == day && m_lastClickMicros && (now - *m_lastClickMicros) <= kDoubleClickMs * 1000;
    m_lastClickDay = day;
    m_lastClickMicros = now;
    // Only the first click of a pair emits daySelected; the page has already heard of the day when
    // the second arrives.
    if (!isDouble)
        emit daySelected(day, m_model.focusedDay());
    m_model.setSelectedDay(day);
    // Clearing the time makes a third quick click start a new pair instead of opening another
    // popup.
    if (isDouble)
        m_lastClickMicros.reset();
    drawCells();
    if (isDouble)
        showQuickMemoPopup(day);
}

// Only days with a custom holiday whose stored title is not empty offer deletion. The dialog shows
// the title as converted by holidayTitle.
void CalendarWidget::onDayRightClicked(const QDate& day) {
    const std::optional<CustomHoliday> found = m_model.days().customHolidayOn(day);
    if (!found || found->title.empty())
        return;
    const QString stored = QString::fromStdString(found->title);
    const QString title = CalendarDayContent::holidayTitle(stored);
    ConfirmRequest request{tr("Delete holiday"), tr("Delete \"%1\"?").arg(title), tr("Cancel"), tr("Delete")};
    // If the user declines, nothing changes.
    if (!m_confirm(this, request))
        return;
    // A provider exception is logged and shown with its text, and the success message is skipped.
    try {
        m_model.days().removeHoliday(day);
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] removeHoliday failed: ") + e.what());
        FloatingMessage::of(this)->showMessage(QStringLiteral("❌ ") + QString::fromUtf8(e.what()),
                                               FloatingMessage::kDurationMs, true);
        return;
    }
    FloatingMessage::of(this)->showMessage(tr("\"%1\" deleted.").arg(title), FloatingMessage::kDurationMs,
                                           true);
}

// Clamping keeps the day inside the model's span, so moving back from firstDay stays on firstDay.
// A target outside the focused month first moves the focus to the 1st of its month and reports the
// page; only then is the day selected, so daySelected carries the new focused day.
void CalendarWidget::selectByKeyboard(const QDate& day) {
    const QDate target = std::clamp(day, MonthViewModel::firstDay(), MonthViewModel::lastDay());
    if (!m_model.isInFocusedMonth(target)) {
        const QDate page(target.year(), target.month(), 1);
        setFocusedDay(page);
        emit pageChanged(page);
    }
    m_model.setSelectedDay(target);
    emit daySelected(target, m_model.focusedDay());
    drawCells();
}

// Focus goes back to the grid so its keys keep working. Other keys, and Escape with nothing open,
// pass on to QWidget.
void CalendarWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (isSideSheetOpen() || m_popup)) {
        if (isSideSheetOpen())
            closeSideSheet();
        else
            dismissQuickMemoPopup();
        m_grid->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Steps from the 1st of the focused month, so a focus on the 31st plus one month gives the next
// month's 1st. Pages outside the model's span are dropped. The focus is not changed here:
// drawCells repaints the current month until the owner calls setFocusedDay.
void CalendarWidget::onSwipe(int months) {
    const QDate focused = m_model.focusedDay();
    const QDate page = QDate(focused.year(), focused.month(), 1).addMonths(months);
    if (page < MonthViewModel::firstDay() || page > MonthViewModel::lastDay())
        return;
    emit pageChanged(page);
    drawCells();
}

// Any earlier popup is dismissed first, so at most one exists. The popup is a child of the window
// so it can reach past the calendar. The last pointer-down point is passed to placement as it is
// and may be empty.
void CalendarWidget::showQuickMemoPopup(const QDate& day) {
    dismissQuickMemoPopup();
    QWidget* host = window();
    auto* popup = new QuickMemoPopup(day, host);
    popup->move(QuickMemoPopup::placement(host->size(), m_lastPointerDown));
    connect(popup, &QuickMemoPopup::submitted, this, [this](const QDate& memoDay, const QString& text) {
        // Quick memos always get kQuickMemoColor, and submitting one closes the popup.
        m_model.memos().addForDay(memoDay, text, QString::fromLatin1(kQuickMemoColor));
        dismissQuickMemoPopup();
    });
    connect(popup, &QuickMemoPopup::dismissed, this, &CalendarWidget::dismissQuickMemoPopup);
    popup->show();
    popup->raise();
    m_popup = popup;
}

// Clearing m_popup first makes a repeated call return at once. deleteLater is needed because this
// runs from the popup's own submitted or dismissed signal.
void CalendarWidget::dismissQuickMemoPopup() {
    if (!m_popup)
        return;
    QuickMemoPopup* popup = m_popup;
    m_popup = nullptr;
    popup->hide();
    popup->deleteLater();
}

// The sheet takes 40% of the width, clamped to 340–380 px, flush right and full height. A 1000 px
// calendar gives 380 (400 clamped); an 800 px one gives 340 (320 raised).
QRect CalendarWidget::sheetGeometry() const {
    const int width = std::clamp(static_cast<int>(this->width() * 0.4), 340, 380);
    return {this->width() - width, 0, width, height()};
}

// Order matters: the grid redraws with the new selection and the layer is sized before the
// capture, so the backdrop shows the current state. The sheet then starts 420 px to the right,
// past its 380 px maximum width, and slides in. Stopping a running slide first lets a reopen start
// again from off-screen.
void CalendarWidget::openSideSheet(const QDate& day) {
    m_model.setSelectedDay(day);
    m_sheetDay = day;
    drawCells();
    m_sheetLayer->setGeometry(rect());
    m_sheetLayer->capture();
    m_sheet->setDate(day);
    refreshSheet();
    const QRect target = sheetGeometry();
    m_sheet->setGeometry(target.translated(420, 0));
    m_sheet->show();
    m_sheet->raise();
    m_sheetSlide->stop();
    m_sheetSlide->setStartValue(target.topLeft() + QPoint(420, 0));
    m_sheetSlide->setEndValue(target.topLeft());
    m_sheetSlide->start();
}

// Closing is immediate, with no slide out; the early return makes a repeated close do nothing.
void CalendarWidget::closeSideSheet() {
    if (!m_sheetDay)
        return;
    m_sheetDay.reset();
    m_sheetSlide->stop();
    m_sheet->hide();
    m_sheetLayer->hide();
}

bool CalendarWidget::handleBackRequest() {
    if (!m_sheetDay)
        return false;
    closeSideSheet();
    return true;
}

// Lists the memos on the open sheet's day; does nothing while the sheet is closed.
void CalendarWidget::refreshSheet() {
    if (m_sheetDay)
        m_sheet->setMemos(m_model.memosOn(*m_sheetDay));
}

// ----- dialogs -----

void CalendarWidget::showRecurringDialog(const std::optional<RecurringEvent>& event) {
    // m_dialogOpen blocks a second editor while exec runs its nested event loop, for example on
    // another click of the recurring button.
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    // The widget can be destroyed during exec, so the QPointer is checked before any member is
    // touched.
    QPointer<CalendarWidget> self(this);
    std::optional<RecurringEvent> editAgain;
    {
        // The dialog lives in this block so it is destroyed before any follow-up editor opens.
        RecurringEventDialog dialog(m_model.days(), event, this);
        dialog.exec();
        editAgain = dialog.eventToEdit();
    }
    if (!self)
        return;
    // The flag is cleared before recursing so the follow-up call is not blocked. Each event the
    // dialog hands back reopens the editor on it, until none is returned.
    m_dialogOpen = false;
    if (editAgain)
        showRecurringDialog(editAgain);
}

// Keeps the dialog's list in step with the provider: each change it reports reloads the holidays.
// The connection and both references end with the dialog when exec returns.
void CalendarWidget::showCustomHolidayDialog() {
    MonthDaysProvider& days = m_model.days();
    CustomHolidayDialog dialog(days, this);
    dialog.setCustomHolidays(days.customHolidays());
    connect(&dialog, &CustomHolidayDialog::changed, this,
            [&days, &dialog] { dialog.setCustomHolidays(days.customHolidays()); });
    dialog.exec();
}

}  // namespace lumaplan
