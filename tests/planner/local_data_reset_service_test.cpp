#include "planner/local_data_reset_service.h"

#include <gtest/gtest.h>

#include "planner/guest_data_manager.h"
#include "planner/storage_service.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"
#include "planner_fixture.h"
#include "storage/box/box.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class LocalDataResetServiceTest : public PlannerFixture {
protected:
    LocalDataResetService reset{env()};
    GuestDataManager guest{env()};
};

TEST_F(LocalDataResetServiceTest, OpenBoxesAreEmptiedAndClosedOnesDeleted) {
    TodoService todos(env());
    todos.addTodo("Run", {1});  // opens the scoped dialog box (in the box folder)
    // Points the documents folder at the box store's folder, so the reset looks where the closed
    // box's file lies.
    AppFolders::setDocuments(m_dir / "boxes");
    {
        auto closed = m_boxes.openBox("todo_categories__guest");
        closed->put("categories", BoxValue(BoxValue::List{}));
        // Once closed, only the file remains, so the reset has to delete it rather than empty it.
        closed->close();
    }
    topics();
    reset.resetCurrentAccountData();
    // An open box is emptied but stays open.
    EXPECT_TRUE(m_boxes.isBoxOpen("weekly_todos_dialog__guest"));
    EXPECT_EQ(m_boxes.box("weekly_todos_dialog__guest")->length(), 0u);
    EXPECT_FALSE(m_boxes.boxExists("todo_categories__guest"));
    // One announcement per kind of data, in this order.
    EXPECT_EQ(topics(), (std::vector<std::string>{"todos", "todoQuest", "storage", "memos", "holidays",
                                                  "recurring", "sync"}));
}

// The memo pad and the weekly quest progress live in boxes of their own; a reset empties the
// account's and leaves the guest's.
TEST_F(LocalDataResetServiceTest, TheMemoPadAndQuestProgressOfTheAccountGo) {
    // Writes a memo pad and a quest progress record in whichever scope is current. It runs once as
    // the guest and once as "Ab9".
    const auto fill = [&] {
        StorageService(env()).saveMemo("pad", m_clock.now());
        WeeklyQuestProgress record;
        record.weekKey = "2025-03-02";
        record.questId = "q";
        WeeklyQuestLocalStore(env()).upsertProgress(record);
    };
    fill();
    signIn("Ab9");
    fill();
    reset.resetCurrentAccountData();
    EXPECT_EQ(StorageService(env()).loadMemo(), std::nullopt);
    EXPECT_TRUE(WeeklyQuestLocalStore(env()).loadAllProgress().empty());
    // Back in the guest scope, the guest's memo and progress are still there.
    LocalScope::setAccountSource({});
    EXPECT_EQ(StorageService(env()).loadMemo(), "pad");
    EXPECT_EQ(WeeklyQuestLocalStore(env()).loadAllProgress().size(), 1u);
}

TEST_F(LocalDataResetServiceTest, PrefsOfTheScopeAndLegacyKeysGoOthersStay) {
    signIn("Ab9");
    // Keys scoped to "Ab9", two legacy unscoped keys, then keys of other scopes and a global key
    // that must survive.
    for (const char* key : {"memo__Ab9", "ui_prefs__Ab9", "calendar_memos", "todoQuestConfig", "memo__guest",
                            "ui_prefs__local", "theme_mode"}) {
        m_prefs.setString(key, "x");
    }
    reset.resetCurrentAccountData();
    for (const char* gone : {"memo__Ab9", "ui_prefs__Ab9", "calendar_memos", "todoQuestConfig"}) {
        EXPECT_FALSE(m_prefs.containsKey(gone)) << gone;
    }
    for (const char* kept : {"memo__guest", "ui_prefs__local", "theme_mode"})
        EXPECT_TRUE(m_prefs.containsKey(kept)) << kept;
}

TEST_F(LocalDataResetServiceTest, GuestResetLeavesTheLocalInterfacePreferences) {
    // "__local" is not the guest suffix, so a guest reset leaves it.
    m_prefs.setString("ui_prefs__local", "{}");
    m_prefs.setString("memo__guest", "pad");
    reset.resetCurrentAccountData();
    EXPECT_TRUE(m_prefs.containsKey("ui_prefs__local"));
    EXPECT_FALSE(m_prefs.containsKey("memo__guest"));
}

TEST_F(LocalDataResetServiceTest, ScopeSuffixComesFromTheProbeName) {
    // The suffix follows the current scope: "__guest" with no account, then "__" plus the
    // signed-in uid.
    EXPECT_EQ(LocalDataResetService::_currentScopeSuffix(), "__guest");
    signIn("Ab9");
    EXPECT_EQ(LocalDataResetService::_currentScopeSuffix(), "__Ab9");
}

TEST_F(LocalDataResetServiceTest, GuestDataIsFoundAndRemovedButNotTheGuestCategories) {
    EXPECT_FALSE(guest.hasGuestData());
    // A saved memo pad alone counts as guest data.
    StorageService(env()).saveMemo("pad", m_clock.now());
    EXPECT_TRUE(guest.hasGuestData());
    guest.clearGuestData();
    EXPECT_FALSE(guest.hasGuestData());

    TodoService(env()).addTodo("Run", {1});
    auto categories = m_boxes.openBox("todo_categories__guest");
    categories->put("categories", BoxValue(BoxValue::List{}));
    EXPECT_TRUE(guest.hasGuestData());
    topics();
    // Removes the dialog box file but keeps the categories box with its entry, and announces
    // nothing.
    guest.clearGuestData();
    EXPECT_FALSE(m_boxes.boxExists("weekly_todos_dialog__guest"));
    EXPECT_TRUE(m_boxes.boxExists("todo_categories__guest"));
    EXPECT_EQ(categories->length(), 1u);
    EXPECT_TRUE(topics().empty());
}

}  // namespace
}  // namespace lumaplan
