#include <gtest/gtest.h>

#include "planner/todo_quest_local_store.h"
#include "planner/weekly_quest_local_store.h"
#include "planner_fixture.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class QuestLocalStoreTest : public PlannerFixture {
protected:
    WeeklyQuestLocalStore quests{env()};
    TodoQuestLocalStore xp{env()};

    static WeeklyQuestProgress progress(const std::string& week, const std::string& quest) {
        WeeklyQuestProgress p;
        p.weekKey = week;
        p.questId = quest;
        return p;
    }
};

TEST_F(QuestLocalStoreTest, BadStoredTextReadsAsNothing) {
    for (const char* text : {"", "  ", "null", "{}", "not json", "[1, {\"id\": \"q\"}]"}) {
        SCOPED_TRACE(text);
        m_prefs.setString("weeklyQuests__guest", text);
        m_prefs.setString("todoQuestProgress__guest", text);
        const auto loaded = quests.loadQuests();
        EXPECT_EQ(loaded.size(), std::string(text).find("\"q\"") != std::string::npos ? 1u : 0u);
        if (std::string(text) != "{}") {
            EXPECT_EQ(xp.loadProgress(), std::nullopt);
        }
    }
    m_prefs.setString("todoQuestProgress__guest", "{\"xp\": 12}");
    EXPECT_EQ(xp.loadProgress()->xp, 12);
}

TEST_F(QuestLocalStoreTest, UpsertReplacesByIdAndAppends) {
    quests.upsertProgress(progress("2025-03-02", "a"));
    quests.upsertProgress(progress("2025-03-02", "b"));
    WeeklyQuestProgress again = progress("2025-03-02", "a");
    again.achievedCount = 1;
    quests.upsertProgress(again);
    const auto all = quests.loadAllProgress();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].questId, "b");
    EXPECT_EQ(all[1].achievedCount, 1);
    EXPECT_EQ(topics(), (std::vector<std::string>{"todoQuest", "todoQuest", "todoQuest"}));
}

TEST_F(QuestLocalStoreTest, PruneSavesOnlyWhenSomethingIsDropped) {
    quests.saveAllProgress({progress("2025-03-02", "a"), progress("2023-01-01", "b")});
    topics();
    quests.pruneProgress({"2025-03-02", "2023-01-01"});
    EXPECT_TRUE(topics().empty());
    quests.pruneProgress({"2025-03-02"});
    EXPECT_EQ(quests.loadAllProgress().size(), 1u);
    EXPECT_EQ(topics(), std::vector<std::string>{"todoQuest"});
}

}  // namespace
}  // namespace lumaplan
