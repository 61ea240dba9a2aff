#include <gtest/gtest.h>

#include <QApplication>

#include "core/quests/todo_quest_engine.h"
#include "state/todo_quest_provider.h"
#include "ui/app/home/todo_panel.h"
#include "ui/calendar/ui_planner_fixture.h"
#include "ui/quest/quest_row.h"
#include "ui/quest/quest_texts.h"
#include "ui/quest/todo_quest_dialog.h"
#include "ui/quest/weekly_quest_panel.h"
#include "ui/todo/todo_list.h"

namespace lumaplan {
namespace {

// Wednesday 2025-03-05; the week runs from Sunday 2025-03-02.
class QuestScreensTest : public testing::UiPlannerFixture {
protected:
    QuestScreensTest() {
        // The provider runs on the fixture's environment and is given no user, so the screens work
        // without an account.
        provider = std::make_unique<TodoQuestProvider>(env());
        provider->setUser(std::nullopt);
    }
    ~QuestScreensTest() override { provider.reset(); }

    // The returned result is dereferenced straight away, so callers assume the provider accepts
    // the quest.
    WeeklyQuest add(const std::string& title, int target) {
        return *provider->addWeeklyQuest(8, target, title);
    }

    std::unique_ptr<TodoQuestProvider> provider;
};

// Seven quests are added through the provider and the eighth through the dialog, which then
// refuses a ninth with the limit message while the count stays 8. A quest scheduled for deletion
// still counts, and its subtitle names the coming Sunday, 2025-03-09 00:00.
TEST_F(QuestScreensTest, TheNinthQuestIsRefusedWithTheLimitMessage) {
    WeeklyQuestManageDialog dialog(*provider);
    for (int i = 0; i < 7; ++i)
        add("q" + std::to_string(i), 1);
    EXPECT_TRUE(dialog.canAdd());
    dialog.setNewQuest(QStringLiteral("eighth"), 3);
    dialog._addQuest();
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Quest added."));
    EXPECT_FALSE(dialog.canAdd());
    EXPECT_EQ(dialog.infoText(),
              QStringLiteral("- Available quests 8/8\n- Deletions run every Sunday at 00:00"));

    dialog.setNewQuest(QStringLiteral("ninth"), 3);
    dialog._addQuest();
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("You can add up to 8 quests."));
    EXPECT_EQ(provider->weeklyQuests().size(), 8u);

    // A quest scheduled for deletion still counts until Sunday, and shows its pending note.
    provider->deleteWeeklyQuest(provider->weeklyQuests().front().id);
    EXPECT_FALSE(dialog.canAdd());
    EXPECT_TRUE(
        dialog.entrySubtitles().front().endsWith(QStringLiteral(" (Delete pending: 2025-03-09 00:00)")))
        << dialog.entrySubtitles().front().toStdString();
}

// The header counts only quests not scheduled for deletion, which gives 0/1. In the next week the
// status is "Unavailable" and the row can't be tapped. markDone there records no progress for the
// week of 2025-03-02.
TEST_F(QuestScreensTest, PanelShowsTheSelectedWeekAndTicksOnlyToday) {
    const WeeklyQuest read = add("Read", 5);
    const WeeklyQuest gone = add("Gone", 1);
    provider->deleteWeeklyQuest(gone.id);
    WeeklyQuestPanel panel(*provider);
    panel.resize(400, 300);
    EXPECT_EQ(panel.statusText(), QStringLiteral("Available today"));
    EXPECT_EQ(panel.headerCountText(),
              QStringLiteral("0/1 done"));  // the quest scheduled for deletion is gone
    auto rows = panel.findChildren<QuestRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->isTappable());

    panel.setSelectedDate(QDate(2025, 3, 12));  // next week
    EXPECT_EQ(panel.statusText(), QStringLiteral("Unavailable"));
    rows = panel.findChildren<QuestRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0]->isTappable());
    panel.markDone(QString::fromStdString(read.id));
    EXPECT_FALSE(provider->progressFor(read.id, "2025-03-02").has_value());

    panel.setSelectedDate(QDate(2025, 3, 5));
    panel.markDone(QString::fromStdString(read.id));
    rows = panel.findChildren<QuestRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->mark(), QuestRow::Mark::DoneToday);
    // listHeightFor(count, room): one quest with room 1000 gives 60, nine with 1000 give 260, nine
    // with 100 give 60, and nine with 5000 give 360.
    EXPECT_EQ(panel.listHeightFor(1, 1000), 60);
    EXPECT_EQ(panel.listHeightFor(9, 1000), 260);
    EXPECT_EQ(panel.listHeightFor(9, 100), 60);
    EXPECT_EQ(panel.listHeightFor(9, 5000), 360);
}

TEST_F(QuestScreensTest, MessagesAccountLinesAndTierPictures) {
    struct Case {
        std::int64_t gained;
        bool completed;
        const char* text;
    };
    // With 0 EXP gained the message is "Already done.". When completed it is "Completed! EXP +n",
    // and otherwise it is "Done! EXP +n".
    const Case cases[] = {
        {0, false, "Already done."}, {3, true, "Completed! EXP +3"}, {1, false, "Done! EXP +1"}};
    for (const Case& c : cases)
        EXPECT_EQ(QuestTexts::markDoneMessage({1, c.completed, c.gained, 5}), QString::fromUtf8(c.text));

    AuthUser user;
    // An email wins over a display name, a display name wins over the anonymous flag, and no user
    // gives "Not signed in".
    EXPECT_EQ(QuestTexts::accountLine(std::nullopt), QStringLiteral("Not signed in"));
    user.isAnonymous = true;
    EXPECT_EQ(QuestTexts::accountLine(user), QStringLiteral("Guest (not linked)"));
    user.isAnonymous = false;
    EXPECT_EQ(QuestTexts::accountLine(user), QStringLiteral("Signed in"));
    user.displayName = "Kim";
    EXPECT_EQ(QuestTexts::accountLine(user), QStringLiteral("Kim"));
    user.email = "kim@example.com";
    EXPECT_EQ(QuestTexts::accountLine(user), QStringLiteral("kim@example.com"));

    // The candidates are the key before its underscore, then the full key. A key with no
    // underscore gives the same path twice.
    EXPECT_EQ(
        TodoQuestDialog::tierPictureCandidates(QStringLiteral("white_2")),
        (QStringList{QStringLiteral("assets/tiers/white.png"), QStringLiteral("assets/tiers/white_2.png")}));
    EXPECT_EQ(
        TodoQuestDialog::tierPictureCandidates(QStringLiteral("gold")),
        (QStringList{QStringLiteral("assets/tiers/gold.png"), QStringLiteral("assets/tiers/gold.png")}));
    // Every tier in the engine's table must have a picture that loads, while an unknown key gives
    // a null picture.
    for (const TierMeta& tier : TodoQuestEngine::tierTable())
        EXPECT_FALSE(
            TodoQuestDialog::tierPicture(QString::fromUtf8(tier.key.data(), tier.key.size())).isNull())
            << tier.key;
    EXPECT_TRUE(TodoQuestDialog::tierPicture(QStringLiteral("nothing_1")).isNull());
    // tierFill(40) is halfway, and 5000 is capped at a full bar.
    EXPECT_DOUBLE_EQ(TodoQuestDialog::tierFill(40), 0.5);
    EXPECT_DOUBLE_EQ(TodoQuestDialog::tierFill(5000), 1.0);

    TodoQuestDialog dialog(*provider, std::nullopt);
    EXPECT_EQ(dialog.expText(), QStringLiteral("EXP 0 / 15"));
}

// Days 2 to 5 make four ticks, and the fifth, on Thursday the 6th, completes the target of 5 and
// gains 3 EXP. All five days fall in the week that starts on Sunday the 2nd.
TEST_F(QuestScreensTest, TickingTheLastDayOfATargetFiveQuestGainsThree) {
    const WeeklyQuest quest = add("Walk", 5);
    for (int day = 2; day <= 5; ++day) {
        // Each tick is set at 9:00 on its own day, so every one counts for a different day.
        m_clock.set(DateTime::local(2025, 3, day, 9));
        provider->markDoneToday(quest.id);
    }
    m_clock.set(DateTime::local(2025, 3, 6, 9));
    const auto result = provider->markDoneToday(quest.id);
    ASSERT_TRUE(result);
    EXPECT_EQ(QuestTexts::markDoneMessage(*result), QStringLiteral("Completed! EXP +3"));
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// However many quests there are, the to-do list keeps its share of the panel; when not even one quest
// fits beside it, the quest panel shows its header only, and opens again when the room comes back.
TEST_F(QuestScreensTest, TheToDoListKeepsItsShareAndQuestsFoldWhenShort) {
    for (int i = 0; i < 6; ++i)
        add("quest " + std::to_string(i), 3);
    // Inside a window, as on the home page: the panel gets the height it is given, not its minimum.
    QWidget window;
    window.resize(480, 900);
    TodoPanel& panel = *new TodoPanel(&window);
    auto* quests = new WeeklyQuestPanel(*provider);
    panel.setQuestPanel(quests);
    panel.setLoading(false);
    Todo todo;
    todo.id = "t";
    todo.title = "t";
    panel.setTodos({todo});
    window.show();
    const struct {
        int height;
        bool squeezed;
    } cases[] = {{900, false}, {230, true}, {200, true}, {900, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        panel.setGeometry(0, 0, 480, c.height);
        // The room is handed down on the resize; the quest list's new height is laid out after it.
        QApplication::processEvents();
        QApplication::processEvents();
        // The to-do list's grandparent is the content area whose height the list's share is
        // measured against.
        QWidget* content = panel.todoList()->parentWidget()->parentWidget();
        EXPECT_EQ(quests->isSqueezed(), c.squeezed);
        // Up to 8 pixels below the exact share are allowed.
        EXPECT_GE(panel.todoList()->height(), int(content->height() * TodoPanel::kListShare) - 8);
        if (c.squeezed) {
            // A squeezed panel is at most one row tall, which leaves only its header.
            EXPECT_LE(quests->height(), quests->rowHeight());
        } else {
            EXPECT_GE(quests->height(), quests->rowHeight());
        }
    }
}

}  // namespace
}  // namespace lumaplan
