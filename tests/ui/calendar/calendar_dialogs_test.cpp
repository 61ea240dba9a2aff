/*
 * Drives the recurring-event and custom-holiday dialogs against a RecurringService and a
 * HolidayService that share the fixture's environment, then reads the stores back to check what
 * each save, add or delete left behind. Each test builds fresh dialogs over the one
 * MonthDaysProvider held by the fixture and feeds them through setters or simulated clicks.
 * Deletions go through an injected Confirmer, so no modal box opens and every question the dialog
 * asks can be checked word for word. The expected dates rest on the fixture clock described below.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "planner/holiday_service.h"
#include "planner/recurring_service.h"
#include "state/month_days_provider.h"
#include "ui/calendar/custom_holiday_dialog.h"
#include "ui/calendar/recurring_event_dialog.h"
#include "ui/calendar/ui_planner_fixture.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {
namespace {

// 2025-03-05 10:00 is a Wednesday; 2025 is no leap year.
class CalendarDialogsTest : public testing::UiPlannerFixture {
protected:
    // Both services are initialised before any test body runs. The dialogs are handed only `days`,
    // yet the tests read their writes back through these services, so all three are built on the
    // same env().
    CalendarDialogsTest() : recurring(env()), holidays(env()), days(env()) {
        recurring.init();
        holidays.init();
    }

    // With no argument the dialog is in add mode. Given an event, it starts from that event's
    // stored rule and saves over it; the editing test shows it keeps the same id.
    std::unique_ptr<RecurringEventDialog> dialog(std::optional<RecurringEvent> editing = std::nullopt) {
        return std::make_unique<RecurringEventDialog>(days, std::move(editing));
    }

    RecurringService recurring;
    HolidayService holidays;
    MonthDaysProvider days;
};

// Every case must make save() return false, show the matching message and store nothing. Two
// weeklike cycles with no picked day count as missing. Twelve-month dates that cannot exist count
// as wrong: 29 February in 2025, 31 April, and lunar 30 February.
TEST_F(CalendarDialogsTest, RecurringSaveRefusesMissingAndImpossibleEntries) {
    struct Case {
        QString title;
        QString cycle;
        QStringList picks;
        int month, day;
        bool lunar;
        QString message;
    };
    const QString missing = QStringLiteral("일정 이름과 날짜를 모두 입력해주세요.");
    const QString wrong = QStringLiteral("❌ 잘못된 날짜입니다. 입력 값을 확인해주세요.");
    const Case cases[] = {
        {QStringLiteral("  "), QStringLiteral("YEARLY"), {}, 1, 1, false, missing},
        {QStringLiteral("Gym"), QStringLiteral("WEEKLY"), {}, 1, 1, false, missing},
        {QStringLiteral("Rent"), QStringLiteral("MONTHLY"), {}, 1, 1, false, missing},
        {QStringLiteral("Leap"), QStringLiteral("YEARLY"), {}, 2, 29, false, wrong},
        {QStringLiteral("Lunar"), QStringLiteral("YEARLY"), {}, 2, 30, true, wrong},
        {QStringLiteral("April"), QStringLiteral("YEARLY"), {}, 4, 31, false, wrong},
    };
    // A new dialog for each case, so a refusal or selection from one case cannot carry into the
    // next.
    for (const Case& c : cases) {
        auto d = dialog();
        d->setTitleText(c.title);
        d->setCycle(c.cycle);
        for (const QString& pick : c.picks)
            d->toggleSelection(pick);
        d->setYearly(c.month, c.day, c.lunar);
        // Streaming the title names the failing case in the test output.
        EXPECT_FALSE(d->save()) << c.title.toStdString();
        EXPECT_EQ(d->message(), c.message) << c.title.toStdString();
    }
    // Six refused saves must leave the store exactly as empty as it started.
    EXPECT_TRUE(recurring.getEvents().empty());
}

// The message about missing entries goes as soon as the user changes them (typing the name, picking
// a day), not only at the next save; a save that still lacks something says so again.
TEST_F(CalendarDialogsTest, TheMissingEntriesMessageGoesWhenTheEntriesChange) {
    const QString missing = QStringLiteral("일정 이름과 날짜를 모두 입력해주세요.");
    auto d = dialog();
    d->show();
    // The label named "dialogMessage" is the on-screen form of message(), so both its text and its
    // visibility are checked.
    auto* shown = d->findChild<QLabel*>("dialogMessage");
    EXPECT_FALSE(d->save());
    ASSERT_EQ(d->message(), missing);
    ASSERT_TRUE(shown->isVisible());

    // keyClicks sends real key events, so the message must clear on an edit of the field itself,
    // not only through setTitleText.
    QTest::keyClicks(d->findChild<QLineEdit*>("recurringName"), "Gym");
    EXPECT_EQ(d->message(), QString());
    EXPECT_FALSE(shown->isVisible());

    // The dialog starts in weekly mode, so a name alone is still incomplete until a weekday is
    // picked.
    EXPECT_FALSE(d->save());  // still no weekday
    EXPECT_EQ(d->message(), missing);
    QTest::mouseClick(d->findChild<QPushButton*>("weekday_MO"), Qt::LeftButton);
    EXPECT_EQ(d->message(), QString());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(d->save());
}

// Friday is picked before Monday, but the rule lists the days in week order, and the title loses
// its surrounding spaces. The start date comes from the first day in week order, not the earliest
// one. Monday follows Wednesday 5 March on the 10th, even though Friday the 7th comes sooner. The
// hour, 10, comes from the clock.
TEST_F(CalendarDialogsTest, WeeklyChoicesAreSortedAndStartOnTheNextFirstDay) {
    auto d = dialog();
    d->setTitleText(QStringLiteral(" Swim "));
    d->toggleSelection(QStringLiteral("FR"));
    d->toggleSelection(QStringLiteral("MO"));
    ASSERT_TRUE(d->save());
    const auto events = recurring.getEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title, "Swim");
    EXPECT_EQ(events[0].rule, "FREQ=WEEKLY;BYDAY=MO,FR");
    EXPECT_EQ(QDate(events[0].startDate.year(), events[0].startDate.month(), events[0].startDate.day()),
              QDate(2025, 3, 10));
    EXPECT_EQ(events[0].startDate.hour(), 10);
    // The summary names the weekdays in the same sorted order as the rule.
    EXPECT_EQ(RecurringEventDialog::_formatRecurringEventTitle(events[0]),
              QStringLiteral("Swim (매주 월, 금)"));
}

// A chip that takes the focus when clicked keeps its size, so no chip moves under the pointer and the
// next click lands on the day the user aimed at.
TEST_F(CalendarDialogsTest, WeekdayChipsStayInPlaceWhenClicked) {
    // The light theme is applied so the chips get their styled look. The four stored events fill
    // the dialog's list of existing events, so the chips are measured with that list laid out.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ThemeApplier::apply(*app, buildLightTheme());
    for (int i = 0; i < 4; ++i) {
        RecurringService::EventInfo info;
        info.days = std::vector<int>{1};
        info.title = "event " + std::to_string(i);
        recurring.addEventWithInfo(info);
    }
    auto d = dialog();
    d->show();
    // The window must be active for a clicked chip to take the keyboard focus, which is the change
    // that must not alter its geometry.
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    // Records each chip's top-left in dialog coordinates together with its size. A shift or a
    // resize of any chip then makes the vectors differ.
    const auto chipRects = [&d] {
        std::vector<QRect> rects;
        for (const char* code : {"MO", "TU", "WE", "TH", "FR", "SA", "SU"}) {
            auto* chip = d->findChild<QPushButton*>(QStringLiteral("weekday_") + code);
            rects.emplace_back(chip->mapTo(d.get(), QPoint(0, 0)), chip->size());
        }
        return rects;
    };
    const std::vector<QRect> before = chipRects();
    auto* monday = d->findChild<QPushButton*>("weekday_MO");
    QTest::mouseClick(monday, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(monday->isChecked());
    EXPECT_EQ(chipRects(), before);
    QTest::mouseClick(d->findChild<QPushButton*>("weekday_WE"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(chipRects(), before);
    // Selection comes back in week order, which here is also the click order.
    EXPECT_EQ(d->selection(), QStringList({"MO", "WE"}));
}

// Ticked chips wear the one selection fill; unticked ones are only outlined, so they never look more
// chosen than the ticked ones.
TEST_F(CalendarDialogsTest, TickedChipsWearTheSelectionFillAndTheOthersOnlyAnOutline) {
    // Runs once per theme: Friday is ticked, the dialog is grabbed, and one pixel inside every
    // chip is compared with what that chip should show.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Theme theme = dark ? buildDarkTheme() : buildLightTheme();
        ThemeApplier::apply(*app, theme);
        auto d = dialog();
        d->show();
        QApplication::processEvents();
        QTest::mouseClick(d->findChild<QPushButton*>("weekday_FR"), Qt::LeftButton);
        QApplication::processEvents();
        const QImage picture = d->grab().toImage();
        // A tolerance of 3 per channel absorbs rounding in the painted image.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        int ticked = 0;
        for (const char* code : {"MO", "TU", "WE", "TH", "FR", "SA", "SU"}) {
            auto* chip = d->findChild<QPushButton*>(QStringLiteral("weekday_") + code);
            // Sampled 8 px from the chip's left edge at half its height.
            const QPoint inside = chip->mapTo(d.get(), QPoint(8, chip->height() / 2));
            // The pixel 3 px above the chip's top edge gives the surface the chip sits on,
            // whatever the theme.
            const QColor surface = picture.pixelColor(chip->mapTo(d.get(), QPoint(chip->width() / 2, -3)));
            // A ticked chip should show the selection fill composited over that surface. An
            // unticked one should show the bare surface, meaning no fill of its own.
            const QColor expected = chip->isChecked()
                                        ? Contrast::laidOver(ThemeStyleSheet::selectionFill(theme), surface)
                                        : surface;
            EXPECT_TRUE(near(picture.pixelColor(inside), expected))
                << code << ": " << picture.pixelColor(inside).name().toStdString() << " instead of "
                << expected.name().toStdString();
            // A bool adds as 0 or 1, so this counts the ticked chips.
            ticked += chip->isChecked();
        }
        EXPECT_EQ(ticked, d->selection().size());
        EXPECT_TRUE(d->selection().contains("FR"));
    }
}

// The Monday pick survives the switch to monthly, but the monthly rule ignores it. The rule takes
// today's day of month instead: 5, from 5 March.
TEST_F(CalendarDialogsTest, SwitchingToMonthlyKeepsTheSelectionAndFallsOnToday) {
    auto d = dialog();
    d->setTitleText(QStringLiteral("Bills"));
    d->toggleSelection(QStringLiteral("MO"));
    d->setCycle(QStringLiteral("MONTHLY"));
    EXPECT_EQ(d->selection(), QStringList{QStringLiteral("MO")});
    ASSERT_TRUE(d->save());
    EXPECT_EQ(recurring.getEvents().at(0).rule, "FREQ=MONTHLY;BYMONTHDAY=5");
}

// A lunar yearly event on 5/12 is stored with colour 0xFF000000. Saving it from the dialog must
// replace it under the same id, with no second event added. Month and lunar flag are kept, and the
// colour is changed from the stored one.
TEST_F(CalendarDialogsTest, EditingStartsFromTheStoredRuleAndTakesTheThemeColour) {
    RecurringService::EventInfo info;
    info.title = "Mom";
    info.cycleType = RecurringCycleType::yearly;
    info.month = 5;
    info.day = 12;
    info.isLunar = true;
    info.color = 0xFF000000;
    const RecurringEvent stored = recurring.addEventWithInfo(info);
    auto d = dialog(stored);
    EXPECT_EQ(d->cycle(), QStringLiteral("YEARLY"));
    ASSERT_TRUE(d->save());
    const auto events = recurring.getEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, stored.id);
    EXPECT_EQ(events[0].yearMonth, 5);
    EXPECT_TRUE(events[0].isLunar);
    EXPECT_NE(events[0].color, 0xFF000000);

    // This event carries only a rule string, with no cycle type set, so the dialog has to read
    // both the cycle and the weekdays from the rule.
    RecurringEvent weekly;
    weekly.title = "Run";
    weekly.rule = "FREQ=WEEKLY;BYDAY=TU,SA";
    auto w = dialog(weekly);
    EXPECT_EQ(w->cycle(), QStringLiteral("WEEKLY"));
    EXPECT_EQ(w->selection(), (QStringList{QStringLiteral("TU"), QStringLiteral("SA")}));
}

// The summaries show several behaviours. An unknown day code such as XX is printed as it stands. A
// rule without days gives the bare cycle word. Month days keep their stored order, 15 before 1. A
// yearly event without month or day falls back to 1/1 solar. A lowercase rule paired with the
// daily cycle gets the no-cycle text.
TEST_F(CalendarDialogsTest, SummariesAndNextWeekdays) {
    struct Case {
        const char* rule;
        RecurringCycleType cycle;
        std::optional<std::int64_t> month, day;
        bool lunar;
        const char* summary;
    };
    const Case cases[] = {
        {"FREQ=WEEKLY;BYDAY=MO,XX", RecurringCycleType::weekly, {}, {}, false, "T (매주 월, XX)"},
        {"FREQ=WEEKLY", RecurringCycleType::weekly, {}, {}, false, "T (매주)"},
        {"FREQ=MONTHLY;BYMONTHDAY=15,1", RecurringCycleType::monthly, {}, {}, false, "T (매월 15일, 1일)"},
        {"FREQ=MONTHLY", RecurringCycleType::monthly, {}, {}, false, "T (매월)"},
        {"", RecurringCycleType::yearly, 4, 8, true, "T (매년 4월 8일, 음력)"},
        {"", RecurringCycleType::yearly, {}, {}, false, "T (매년 1월 1일, 양력)"},
        {"freq=weekly;byday=fr", RecurringCycleType::daily, {}, {}, false, "T (반복 주기 없음)"},
    };
    for (const Case& c : cases) {
        RecurringEvent e;
        e.title = "T";
        // An empty rule leaves the event's default rule untouched, so only the cycle type and
        // yearly fields decide the summary.
        if (*c.rule)
            e.rule = c.rule;
        e.cycleType = c.cycle;
        e.yearMonth = c.month;
        e.yearDay = c.day;
        e.isLunar = c.lunar;
        EXPECT_EQ(RecurringEventDialog::_formatRecurringEventTitle(e), QString::fromUtf8(c.summary))
            << c.rule;
    }
    // The next date is on or after the given day. WE on Wednesday 5 March gives the same day, MO
    // gives the 10th, SU gives the 9th, and an unknown code gives the start day back.
    const QDate wednesday(2025, 3, 5);
    EXPECT_EQ(RecurringEventDialog::_getNextDateFromSelectedDays(QStringLiteral("WE"), wednesday), wednesday);
    EXPECT_EQ(RecurringEventDialog::_getNextDateFromSelectedDays(QStringLiteral("MO"), wednesday),
              QDate(2025, 3, 10));
    EXPECT_EQ(RecurringEventDialog::_getNextDateFromSelectedDays(QStringLiteral("SU"), wednesday),
              QDate(2025, 3, 9));
    EXPECT_EQ(RecurringEventDialog::_getNextDateFromSelectedDays(QStringLiteral("??"), wednesday), wednesday);
    // An unrecognised code sorts ahead of every known weekday, and known days follow in MO-to-SU
    // order.
    EXPECT_EQ(RecurringEventDialog::sortedWeekdays(
                  {QStringLiteral("SU"), QStringLiteral("x"), QStringLiteral("MO")}),
              (QStringList{QStringLiteral("x"), QStringLiteral("MO"), QStringLiteral("SU")}));
}

// A blank name is refused with a message and stores nothing. The picked date is shown unpadded as
// year-month-day. A second holiday on the same date replaces the first rather than adding one, and
// it is stored in #FF0000.
TEST_F(CalendarDialogsTest, HolidayDialogAddsReplacesAndFiltersByToday) {
    CustomHolidayDialog d(days);
    d.setName(QStringLiteral("   "));
    d.add();
    EXPECT_EQ(d.message(), QStringLiteral("휴일 이름을 입력하세요."));
    EXPECT_TRUE(holidays.loadCustomHolidays().empty());

    d.setName(QStringLiteral("Picnic"));
    d.setPickedDate(QDate(2025, 3, 5));
    EXPECT_EQ(d.pickedDateText(), QStringLiteral("선택된 날짜: 2025-3-5"));
    d.add();
    EXPECT_EQ(d.message(), QStringLiteral("‘Picnic’ 휴일이 추가되었습니다."));
    d.setName(QStringLiteral("Party"));
    d.setPickedDate(QDate(2025, 3, 5));
    d.add();
    const auto stored = holidays.loadCustomHolidays();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Party");
    EXPECT_EQ(stored[0].color, "#FF0000");

    std::vector<CustomHoliday> list(3);
    list[0].date = DateTime::local(2025, 3, 6);
    list[1].date = DateTime::local(2025, 3, 5);  // today
    list[2].date = DateTime::local(2025, 3, 4, 23, 59);
    const QDate today(2025, 3, 5);
    auto days = [](const std::vector<CustomHoliday>& holidays) {
        std::vector<int> out;
        for (const auto& h : holidays)
            out.push_back(h.date.day());
        return out;
    };
    // Filter 0 keeps all dates sorted ascending. Filter 1 keeps today and later. Filter 2 keeps
    // only earlier days, so 23:59 on 4 March still counts as before today.
    EXPECT_EQ(days(CustomHolidayDialog::_filteredAndSorted(list, 0, today)), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(days(CustomHolidayDialog::_filteredAndSorted(list, 1, today)), (std::vector<int>{5, 6}));
    EXPECT_EQ(days(CustomHolidayDialog::_filteredAndSorted(list, 2, today)), (std::vector<int>{4}));
}

// Answers the dialogs' questions as the test says and keeps what they asked.
struct ScriptedAnswers {
    // One scripted answer for each expected question, in order.
    std::vector<bool> answers;
    std::vector<ConfirmRequest> asked;
    // The lambda captures this, so the ScriptedAnswers must outlive every dialog using its
    // confirmer.
    Confirmer confirmer() {
        return [this](QWidget*, const ConfirmRequest& request) {
            asked.push_back(request);
            // The n-th question gets answers[n-1]. at() throws if the dialog asks more often than
            // the script has answers.
            const bool yes = answers.at(asked.size() - 1);
            return yes;
        };
    }
};

// One dialog saves the Yoga event, and a second dialog then lists it with a delete button. Its
// first confirmation is answered no and its second yes.
TEST_F(CalendarDialogsTest, DeletingARecurringEventAsksFirstAndOnlyYesDeletes) {
    auto adding = dialog();
    adding->setTitleText(QStringLiteral("Yoga"));
    adding->setCycle(QStringLiteral("WEEKLY"));
    adding->toggleSelection(QStringLiteral("TU"));
    ASSERT_TRUE(adding->save());
    ASSERT_EQ(recurring.getEvents().size(), 1u);

    auto d = dialog();
    ScriptedAnswers script{{false, true}, {}};
    d->setConfirmer(script.confirmer());
    int changes = 0;
    QObject::connect(d.get(), &RecurringEventDialog::changed, [&] { ++changes; });
    auto deleteButton = [&] { return d->findChild<QToolButton*>(QStringLiteral("recurringDelete")); };
    ASSERT_NE(deleteButton(), nullptr);

    // A "no" must leave the event stored and emit no changed signal, while still recording the
    // full question with its destructive flag.
    deleteButton()->click();  // "취소"
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].title, QStringLiteral("일정 삭제"));
    EXPECT_EQ(script.asked[0].text,
              QStringLiteral("‘Yoga’ 일정을 삭제하시겠습니까?\n이 작업은 되돌릴 수 없습니다."));
    EXPECT_EQ(script.asked[0].noText, QStringLiteral("취소"));
    EXPECT_EQ(script.asked[0].yesText, QStringLiteral("삭제"));
    EXPECT_TRUE(script.asked[0].destructive);
    EXPECT_EQ(recurring.getEvents().size(), 1u);
    EXPECT_EQ(changes, 0);

    // A "yes" deletes the event and emits changed exactly once.
    deleteButton()->click();  // "삭제"
    EXPECT_TRUE(recurring.getEvents().empty());
    EXPECT_EQ(changes, 1);
    // The list is rebuilt once pending events run. Afterwards no delete button is left, and the
    // empty-list label shows instead.
    QApplication::processEvents();
    EXPECT_EQ(deleteButton(), nullptr);
    bool saysEmpty = false;
    for (QLabel* label : d->findChildren<QLabel*>())
        saysEmpty |= label->text() == QStringLiteral("등록된 반복 일정이 없습니다.");
    EXPECT_TRUE(saysEmpty);
}

TEST_F(CalendarDialogsTest, DeletingCustomHolidaysAsksFirstAndOnlyYesDeletes) {
    CustomHolidayDialog d(days);
    // Feeding the store back into the dialog on each change keeps its list in step with what the
    // buttons deleted.
    QObject::connect(&d, &CustomHolidayDialog::changed,
                     [&] { d.setCustomHolidays(holidays.loadCustomHolidays()); });
    for (const auto& [name, day] : {std::pair{"Picnic", 10}, std::pair{"Party", 20}}) {
        d.setName(QString::fromUtf8(name));
        d.setPickedDate(QDate(2025, 3, day));
        d.add();
    }
    // Filter 0 lists both holidays sorted by date, so the first delete button belongs to Picnic,
    // the 10th.
    d.setFilter(0);
    ASSERT_EQ(holidays.loadCustomHolidays().size(), 2u);
    // The answers alternate no and yes, matching the four steps below.
    ScriptedAnswers script{{false, true, false, true}, {}};
    d.setConfirmer(script.confirmer());
    auto firstDelete = [&] { return d.findChild<QToolButton*>(QStringLiteral("holidayDelete")); };
    auto deleteAll = [&] { return d.findChild<QPushButton*>(QStringLiteral("clearAllHolidays")); };
    ASSERT_NE(firstDelete(), nullptr);
    ASSERT_NE(deleteAll(), nullptr);

    struct Step {
        const char* what;
        std::function<void()> press;
        QString title;
        QString text;
        std::size_t left;
        QString message;
    };
    // A cancelled step leaves the message from the previous action in place. That is why the third
    // step still shows Picnic's deletion.
    const Step steps[] = {
        {"one, cancelled", [&] { firstDelete()->click(); }, QStringLiteral("휴일 삭제"),
         QStringLiteral("‘Picnic’ 휴일을 삭제하시겠습니까?"), 2,
         QStringLiteral("‘Party’ 휴일이 추가되었습니다.")},
        {"one, confirmed", [&] { firstDelete()->click(); }, QStringLiteral("휴일 삭제"),
         QStringLiteral("‘Picnic’ 휴일을 삭제하시겠습니까?"), 1,
         QStringLiteral("‘Picnic’ 휴일이 삭제되었습니다.")},
        {"all, cancelled", [&] { deleteAll()->click(); }, QStringLiteral("지정 휴일 전체 삭제"),
         QStringLiteral("모든 사용자 지정 휴일을 삭제하시겠습니까?"), 1,
         QStringLiteral("‘Picnic’ 휴일이 삭제되었습니다.")},
        {"all, confirmed", [&] { deleteAll()->click(); }, QStringLiteral("지정 휴일 전체 삭제"),
         QStringLiteral("모든 사용자 지정 휴일을 삭제하시겠습니까?"), 0,
         QStringLiteral("모든 공휴일이 삭제되었습니다.")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each press must ask exactly one question before its effect is checked.
        const std::size_t before = script.asked.size();
        step.press();
        ASSERT_EQ(script.asked.size(), before + 1);
        EXPECT_EQ(script.asked.back().title, step.title);
        EXPECT_EQ(script.asked.back().text, step.text);
        EXPECT_EQ(script.asked.back().noText, QStringLiteral("취소"));
        EXPECT_EQ(script.asked.back().yesText, QStringLiteral("삭제"));
        EXPECT_EQ(holidays.loadCustomHolidays().size(), step.left);
        EXPECT_EQ(d.message(), step.message);
        // Lets the rebuilt list replace the old rows before the next step looks up its buttons.
        QApplication::processEvents();
    }
    // After the clear-all step no holiday row, and so no delete button, is left.
    EXPECT_EQ(firstDelete(), nullptr);
}

}  // namespace
}  // namespace lumaplan
