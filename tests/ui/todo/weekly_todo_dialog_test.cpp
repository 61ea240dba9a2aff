#include "ui/todo/weekly_todo_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "planner/planner_fixture.h"
#include "ui/l10n/time_of_day.h"
#include "ui/todo/category_dialogs.h"
#include "ui/todo/quick_toggle_button.h"
#include "ui/todo/time_choice_row.h"

namespace lumaplan {
namespace {

using Days = std::vector<std::int64_t>;

// before is the day list the toggle receives, and after is the list it must leave behind.
struct QuickCase {
    const char* name;
    Days before;
    void (*toggle)(Days&);
    Days after;
};

TEST(WeeklyTodoRules, QuickSelectionAppendsRemovesAndReplaces) {
    // Weekdays on appends 1 to 5 after what is there, so an existing 1 appears twice. Weekdays off
    // removes every 1 to 5, duplicates included. Weekend off likewise drops both 6s and the 7.
    // Eight numbers with a repeated 1 do not count as every day, so toggling replaces the list
    // with exactly 1 to 7. Seven numbers do count, so toggling empties the list.
    const QuickCase cases[] = {
        {"weekdays on keeps an earlier Monday", {1}, WeeklyTodoRules::toggleWeekdays, {1, 1, 2, 3, 4, 5}},
        {"weekdays off removes every one", {1, 1, 2, 3, 4, 5, 6}, WeeklyTodoRules::toggleWeekdays, {6}},
        {"weekend on", {3}, WeeklyTodoRules::toggleWeekend, {3, 6, 7}},
        {"weekend off", {7, 6, 2, 6}, WeeklyTodoRules::toggleWeekend, {2}},
        {"every day replaces eight numbers",
         {1, 2, 3, 4, 5, 6, 7, 1},
         WeeklyTodoRules::toggleEveryday,
         {1, 2, 3, 4, 5, 6, 7}},
        {"every day off empties", {7, 6, 5, 4, 3, 2, 1}, WeeklyTodoRules::toggleEveryday, {}},
    };
    for (const QuickCase& c : cases) {
        Days days = c.before;
        c.toggle(days);
        EXPECT_EQ(days, c.after) << c.name;
    }
    // All seven days are present but eight entries are held, and the rule reports false. The
    // weekdays rule, by contrast, accepts a repeated 1.
    EXPECT_FALSE(WeeklyTodoRules::everydayActive({1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_TRUE(WeeklyTodoRules::weekdaysActive({1, 1, 2, 3, 4, 5}));
    Days chips = {1, 3, 1};
    // Switching day 1 off removes only its first occurrence: {1, 3, 1} becomes {3, 1}.
    WeeklyTodoRules::setDay(chips, 1, false);
    EXPECT_EQ(chips, (Days{3, 1}));
}

TEST(WeeklyTodoRules, SwitchingTimeOnFillsUnsetValues) {
    // From a default TimeChoice, time mode switches the clock on at 00:00. Toggling it off makes
    // clockTime empty for a given day. With the custom word selected, timeWord returns the custom
    // text trimmed.
    TimeChoice choice;
    choice.chooseTimeMode();
    EXPECT_TRUE(choice.timeOn);
    EXPECT_EQ(choice.hour, 0);
    EXPECT_EQ(choice.minute, 0);
    choice.toggleTime();
    EXPECT_FALSE(choice.timeOn);
    EXPECT_FALSE(choice.clockTime(DateTime::local(2025, 3, 5)).has_value());
    choice.chooseTextMode();
    choice.selectedWord = QString::fromUtf8(WeeklyTodoRules::kCustomWord);
    choice.customWord = QStringLiteral("  새벽 운동 ");
    EXPECT_EQ(choice.timeWord(), QString::fromUtf8("새벽 운동"));
}

class WeeklyTodoDialogTest : public testing::PlannerFixture {
protected:
    // Forcing 24-hour output makes subtitles read "07:30"; TearDown clears the override for later
    // tests.
    void SetUp() override { TimeOfDay::setUse24HourFormatForTesting(true); }
    void TearDown() override { TimeOfDay::setUse24HourFormatForTesting(std::nullopt); }

    std::unique_ptr<WeeklyTodoDialog> open() {
        // The callback only counts calls, so changes holds the number of times the dialog reported
        // a change.
        auto dialog = std::make_unique<WeeklyTodoDialog>(env(), [this] { ++changes; });
        topics();
        return dialog;
    }
    WeeklyTodo add(const std::string& title, Days days) {
        WeeklyTodo todo = store.addTodo(title, days);
        // The fixture clock moves 1 ms after each add, so consecutive adds never share a clock
        // reading.
        m_clock.advanceMilliseconds(1);
        return todo;
    }
    // Deleted records are marked "(deleted)", so one list shows both the order and the deletion
    // state.
    std::vector<std::string> storedTitles(bool includeDeleted = false) {
        std::vector<std::string> titles;
        for (const WeeklyTodo& t : store.loadTodos(includeDeleted))
            titles.push_back(t.title + (t.deleted ? "(deleted)" : ""));
        return titles;
    }

    TodoService store{env()};
    int changes = 0;
};

TEST_F(WeeklyTodoDialogTest, AddingInTimeModeStoresTodayAtTheTimeAndClosesWithAdded) {
    auto dialog = open();
    // The title is trimmed and chip 2 picks day 2. Hour index 7 is 07 and minute index 6 is 30.
    // The record is stored at that time on the fixture's day, with the default word as its text
    // time. The dialog closes as Accepted with "added", after exactly one change.
    dialog->titleField()->setText("  Run  ");
    dialog->dayChips()->chip(2)->click();
    dialog->timeRow()->timeModeButton()->click();
    dialog->timeRow()->hourBox()->setCurrentIndex(7);
    dialog->timeRow()->minuteBox()->setCurrentIndex(6);  // 30
    dialog->addButton()->click();

    const auto stored = store.loadTodos();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Run");
    EXPECT_EQ(stored[0].days, (Days{2}));
    EXPECT_EQ(stored[0].startTime, DateTime::local(2025, 3, 5, 7, 30));
    EXPECT_EQ(stored[0].textTime, "아무때나");
    EXPECT_EQ(WeeklyTodoRules::rowSubtitle(stored[0]), QString::fromUtf8("화 · 07:30"));
    EXPECT_EQ(dialog->resultText(), "added");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(changes, 1);
}

TEST_F(WeeklyTodoDialogTest, AddingNeedsATitleAndADay) {
    auto dialog = open();
    // The blank title blocks the first add. The second click on chip 1 unselects the day, which
    // blocks the second add. Neither add stores a record, sets a result text or calls back.
    dialog->titleField()->setText("   ");
    dialog->dayChips()->chip(1)->click();
    dialog->addButton()->click();
    dialog->titleField()->setText("Read");
    dialog->dayChips()->chip(1)->click();  // off again
    dialog->addButton()->click();
    EXPECT_TRUE(store.loadTodos().empty());
    EXPECT_TRUE(dialog->resultText().isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(WeeklyTodoDialogTest, AddingInTextModeWithACustomWordStoresTheWord) {
    auto dialog = open();
    dialog->titleField()->setText("Stretch");
    // The weekend button picks days 6 and 7. Choosing the custom word shows the custom field,
    // whose trimmed text is stored, and no clock time is kept.
    dialog->weekendButton()->click();
    EXPECT_TRUE(dialog->weekendButton()->isChecked());
    dialog->timeRow()->textModeButton()->click();
    dialog->timeRow()->wordBox()->setCurrentText(QString::fromUtf8(WeeklyTodoRules::kCustomWord));
    EXPECT_TRUE(dialog->timeRow()->customField()->isVisibleTo(dialog.get()));
    dialog->timeRow()->customField()->setText(QStringLiteral(" 새벽 "));
    dialog->addButton()->click();
    const auto stored = store.loadTodos();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].days, (Days{6, 7}));
    EXPECT_FALSE(stored[0].startTime.has_value());
    EXPECT_EQ(stored[0].textTime, "새벽");
}

// The quick buttons change their look over 200 ms; whatever the clicks in between, each ends in the look
// of its group's state.
TEST_F(WeeklyTodoDialogTest, QuickButtonsBlendIntoTheLookOfTheirState) {
    auto dialog = open();
    QuickToggleButton* weekdays = dialog->weekdaysButton();
    QuickToggleButton* everyday = dialog->everydayButton();
    EXPECT_EQ(weekdays->animation()->duration(), QuickToggleButton::kChangeMs);
    EXPECT_EQ(QuickToggleButton::kChangeMs, 200);
    EXPECT_EQ(weekdays->level(), 0.0);

    weekdays->click();
    ASSERT_TRUE(weekdays->isActive());
    EXPECT_EQ(weekdays->animation()->endValue().toReal(), 1.0);
    // Switched off again before the change ends: the way back starts where the look got to.
    weekdays->animation()->setCurrentTime(QuickToggleButton::kChangeMs / 2);
    const qreal halfway = weekdays->level();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    weekdays->click();
    EXPECT_FALSE(weekdays->isActive());
    EXPECT_EQ(weekdays->animation()->startValue().toReal(), halfway);
    EXPECT_EQ(weekdays->animation()->endValue().toReal(), 0.0);
    weekdays->animation()->setCurrentTime(QuickToggleButton::kChangeMs);
    EXPECT_EQ(weekdays->level(), 0.0);

    // "매일" fills every group: all three end active.
    everyday->click();
    // The every-day button turns on the weekdays and weekend buttons too, and each blends to level
    // 1.
    for (QuickToggleButton* button : {dialog->weekdaysButton(), dialog->weekendButton(), everyday}) {
        EXPECT_TRUE(button->isActive()) << button->text().toStdString();
        button->animation()->setCurrentTime(QuickToggleButton::kChangeMs);
        EXPECT_EQ(button->level(), 1.0) << button->text().toStdString();
    }
}

TEST_F(WeeklyTodoDialogTest, ReorderAndColourKeepDeletedRecordsStored) {
    // Four records are added and the fourth is deleted, so the dialog lists only A, B and C.
    // Moving 0 to 3 reorders the stored records to B C A, and Gone stays stored at the end.
    // _pickCategory(1) then hands row 1 (C after the move) its current colour, expected to be
    // #2196F3, and stores the returned colour on C. That makes two changes, one for the move and
    // one for the colour.
    add("A", {1});
    add("B", {1});
    const WeeklyTodo c = add("C", {1});
    add("Gone", {1});
    store.deleteTodo(store.loadTodos()[3].id, false);
    auto dialog = open();
    ASSERT_EQ(dialog->weeklyTodos().size(), 3u);

    dialog->_reorderTodos(0, 3);
    EXPECT_EQ(storedTitles(true), (std::vector<std::string>{"B", "C", "A", "Gone(deleted)"}));
    dialog->categoryPicker = [](const std::string& current) -> std::optional<std::string> {
        EXPECT_EQ(current, "#2196F3");
        return std::string("#66BB6A");
    };
    dialog->_pickCategory(1);
    EXPECT_EQ(store.loadTodos()[1].id, c.id);
    EXPECT_EQ(store.loadTodos()[1].color, "#66BB6A");
    EXPECT_EQ(storedTitles(true).size(), 4u);
    EXPECT_EQ(changes, 2);
    // A picker closed without a colour changes nothing.
    dialog->categoryPicker = [](const std::string&) { return std::optional<std::string>(); };
    dialog->_pickCategory(1);
    EXPECT_EQ(changes, 2);
}

TEST_F(WeeklyTodoDialogTest, DeletingMarksTheDialogListAndLeavesTheDialogOpen) {
    const WeeklyTodo a = add("A", {1});
    auto dialog = open();
    // The live list empties and the record stays stored, marked deleted. One change is counted,
    // and the dialog sets no result text.
    dialog->_deleteTodo(0);
    EXPECT_TRUE(dialog->weeklyTodos().empty());
    EXPECT_EQ(storedTitles(true), (std::vector<std::string>{"A(deleted)"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialog->resultText().isEmpty());
}

TEST_F(WeeklyTodoDialogTest, EditingOpensInTheStoredModeAndSavingATitleKeepsTheTime) {
    WeeklyTodo timed = store.addTodo("Run", {2}, DateTime::local(2025, 3, 5, 7, 30));
    // A stored clock time opens in time mode with the clock on at 7:30. Saving after a title-only
    // edit keeps that time.
    TimeChoice initial = WeeklyTodoEditDialog::initialChoice(store.loadTodos()[0]);
    EXPECT_FALSE(initial.textMode);
    EXPECT_TRUE(initial.timeOn);
    EXPECT_EQ(initial.hour, 7);
    EXPECT_EQ(initial.minute, 30);

    auto dialog = open();
    dialog->editor = [](const WeeklyTodo& todo) -> std::optional<WeeklyTodoEdit> {
        WeeklyTodoEditDialog edit(todo);
        edit.titleField()->setText("Run far");
        return edit.result();
    };
    dialog->_editTodo(0);
    const auto stored = store.loadTodos();
    EXPECT_EQ(stored[0].title, "Run far");
    EXPECT_EQ(stored[0].startTime, DateTime::local(2025, 3, 5, 7, 30));

    // Neither a clock time nor a word: time mode with the clock off.
    WeeklyTodo plain;
    const TimeChoice none = WeeklyTodoEditDialog::initialChoice(plain);
    EXPECT_FALSE(none.textMode);
    EXPECT_FALSE(none.timeOn);
}

// Editing through the real edit dialog: in time mode the dialog passes no time word and the stored one
// stays, whatever else changes; in text mode the chosen word replaces it.
TEST_F(WeeklyTodoDialogTest, EditingInTimeModeKeepsTheStoredWord) {
    // start and word are stored before the edit; storedStart and storedWord are the values
    // expected afterwards.
    struct Case {
        const char* name;
        std::optional<DateTime> start;
        std::optional<std::string> word;
        std::function<void(WeeklyTodoEditDialog&)> edit;
        std::optional<DateTime> storedStart;
        std::optional<std::string> storedWord;
    };
    const DateTime at730 = DateTime::local(2025, 3, 5, 7, 30);
    // The clock button clears the time and keeps the word. Switching from a word to time mode with
    // no stored time gives 00:00 on the fixture's day and keeps the word. Only a word chosen in
    // text mode replaces the stored one.
    const std::vector<Case> cases = {
        {"title only, clock time and word", at730, "저녁",
         [](WeeklyTodoEditDialog& d) { d.titleField()->setText("x"); }, at730, "저녁"},
        {"clock switched off", at730, "점심",
         [](WeeklyTodoEditDialog& d) { d.timeRow()->clockButton()->click(); }, std::nullopt, "점심"},
        {"word to time mode", std::nullopt, "저녁",
         [](WeeklyTodoEditDialog& d) { d.timeRow()->timeModeButton()->click(); },
         DateTime::local(2025, 3, 5, 0, 0), "저녁"},
        {"custom word, title only", std::nullopt, "새벽 운동",
         [](WeeklyTodoEditDialog& d) { d.titleField()->setText("x"); }, std::nullopt, "새벽 운동"},
        {"word changed in text mode", std::nullopt, "저녁",
         [](WeeklyTodoEditDialog& d) { d.timeRow()->wordBox()->setCurrentText(QStringLiteral("점심")); },
         std::nullopt, "점심"},
    };
    for (const Case& c : cases) {
        // Records from earlier cases are deleted first, so loadTodos, which leaves out deleted
        // records, returns only this case's record.
        for (const WeeklyTodo& old : store.loadTodos())
            store.deleteTodo(old.id, false);
        const WeeklyTodo added = add("Run", {2});
        store.updateTodo(added.id, {2}, c.start, c.word, std::nullopt);
        auto dialog = open();
        // c is captured by reference. This is sound only because _editTodo runs the editor within
        // this same iteration.
        dialog->editor = [&c](const WeeklyTodo& todo) -> std::optional<WeeklyTodoEdit> {
            WeeklyTodoEditDialog edit(todo);
            c.edit(edit);
            return edit.result();
        };
        dialog->_editTodo(0);
        const auto stored = store.loadTodos();
        ASSERT_EQ(stored.size(), 1u) << c.name;
        EXPECT_EQ(stored[0].startTime, c.storedStart) << c.name;
        EXPECT_EQ(stored[0].textTime, c.storedWord) << c.name;
    }
}

TEST_F(WeeklyTodoDialogTest, CategoryFieldsStayInStep) {
    TodoCategoryService categories(env());
    CategoryCreateDialog dialog(categories);
    // The default colour is 2196F3, so the red field starts at 0x21, shown as 33. A red of 300 is
    // read as 255 and rewrites the hex field to FF96F3, while the red field keeps what was typed.
    // A five-digit hex is ignored. "#00ff80" is accepted, fills the RGB fields, and is saved as
    // "#00FF80".
    EXPECT_EQ(dialog.hexField()->text(), "2196F3");
    EXPECT_EQ(dialog.redField()->text(), "33");

    dialog.redField()->setText("300");  // read as 255, the field keeps what was typed
    EXPECT_EQ(dialog.currentColour(), QColor(255, 0x96, 0xF3));
    EXPECT_EQ(dialog.redField()->text(), "300");
    EXPECT_EQ(dialog.hexField()->text(), "FF96F3");

    dialog.hexField()->setText("12345");  // five digits change nothing
    EXPECT_EQ(dialog.currentColour(), QColor(255, 0x96, 0xF3));
    dialog.hexField()->setText("#00ff80");
    EXPECT_EQ(dialog.currentColour(), QColor(0, 255, 0x80));
    EXPECT_EQ(dialog.greenField()->text(), "255");
    EXPECT_EQ(dialog.hexField()->text(), "#00FF80");  // the field being typed in keeps its text

    // _save gives nothing while the name is empty. A name is stored trimmed.
    EXPECT_FALSE(dialog._save().has_value());  // no name
    dialog.nameField()->setText("  Health ");
    const auto created = dialog._save();
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->color, "#00FF80");
    EXPECT_EQ(created->name, "Health");
}

// Every colour field shows its widest text whole, at the dialog's own width and at the largest text scale.
TEST_F(WeeklyTodoDialogTest, ColourFieldsShowTheirTextsWhole) {
    TodoCategoryService categories(env());
    // Each field is checked at two font sizes. DDDDDD and 888 are taken as the widest texts, and
    // each must fit the contents rect with 4 px to spare.
    for (const char* size : {"14px", "18px"}) {
        CategoryCreateDialog dialog(categories);
        dialog.setStyleSheet(QStringLiteral("QLineEdit { font-size: %1; }").arg(size));
        dialog.show();
        dialog.adjustSize();
        QApplication::processEvents();
        dialog.hexField()->setText("DDDDDD");
        dialog.redField()->setText("888");
        for (QLineEdit* field :
             {dialog.hexField(), dialog.redField(), dialog.greenField(), dialog.blueField()}) {
            QStyleOptionFrame option;
            option.initFrom(field);
            const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()), inside.width() - 4)
                << field->objectName().toStdString() << " at " << size;
        }
    }
}

TEST_F(WeeklyTodoDialogTest, PickerAllowsEightCategories) {
    TodoCategoryService categories(env());
    // Eight categories fill the picker, showing 8/8 with the add button disabled. The clock moves
    // 1 µs between creates so no two share a reading.
    for (int i = 0; i < 8; ++i) {
        categories.createCategory("#112233", "c" + std::to_string(i));
        m_clock.advanceMicroseconds(1);
    }
    CategoryPickerDialog picker(env(), QStringLiteral("#112233"));
    EXPECT_EQ(picker.countLabel()->text(), "8/8");
    EXPECT_FALSE(picker.addButton()->isEnabled());
    // Only c0 is confirmed. After it goes, index 0 holds c1, whose deletion is declined, so seven
    // remain.
    picker.confirmDelete = [](const QString& name) { return name == "c0"; };
    picker._delete(0);
    EXPECT_EQ(picker.countLabel()->text(), "7/8");
    EXPECT_TRUE(picker.addButton()->isEnabled());
    picker._delete(0);  // "c1": not confirmed
    EXPECT_EQ(picker.categories().size(), 7u);
    // Picking row 2 gives that category's colour, and all eight categories were created with
    // #112233.
    picker._pick(2);
    EXPECT_EQ(picker.pickedColour(), "#112233");
}

}  // namespace
}  // namespace lumaplan
