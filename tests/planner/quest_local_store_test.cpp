#include <gtest/gtest.h>

#include <filesystem>

#include "planner/todo_quest_local_store.h"
#include "planner/weekly_quest_local_store.h"
#include "planner_fixture.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/preferences.h"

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

// Bad text, whether moved from older preferences or stored in the box, reads as nothing.
TEST_F(QuestLocalStoreTest, BadStoredTextReadsAsNothing) {
    for (const char* text : {"", "  ", "null", "{}", "not json", "[1, {\"id\": \"q\"}]"}) {
        SCOPED_TRACE(text);
        if (auto box = m_boxes.box("todo_quests__guest"))
            box->clear();
        m_prefs.setString("weeklyQuests__guest", text);
        m_prefs.setString("todoQuestProgress__guest", text);
        const auto loaded = quests.loadQuests();
        EXPECT_EQ(loaded.size(), std::string(text).find("\"q\"") != std::string::npos ? 1u : 0u);
        if (std::string(text) != "{}") {
            EXPECT_EQ(xp.loadProgress(), std::nullopt);
        }
    }
    m_boxes.box("todo_quests__guest")->put("todoQuestProgress", std::string("{\"xp\": 12}"));
    EXPECT_EQ(xp.loadProgress()->xp, 12);
}

// The quests and the XP live in a box of their own: older preferences move into it as they are, on
// the disk before the preference entries go, and from then on a damaged preferences file costs
// neither.
TEST_F(QuestLocalStoreTest, QuestsAndXpMoveIntoTheirBoxAndOutliveADamagedPreferencesFile) {
    WeeklyQuest quest;
    quest.id = "q";
    quest.title = "Read";
    quest.targetPerWeek = 3;
    const std::string questsText = WeeklyQuest::listToJsonText({quest});
    const std::string xpText = R"({"xp":12,"baseXp":5})";
    m_prefs.setString("weeklyQuests__guest", questsText);
    m_prefs.setString("todoQuestProgress__guest", xpText);
    m_prefs.setString("theme_mode", "dark");

    ASSERT_EQ(quests.loadQuests().size(), 1u);
    EXPECT_EQ(xp.loadProgress()->xp, 12);
    EXPECT_FALSE(m_prefs.containsKey("weeklyQuests__guest"));
    EXPECT_FALSE(m_prefs.containsKey("todoQuestProgress__guest"));
    EXPECT_TRUE(m_prefs.containsKey("theme_mode"));
    // On the disk: another store over the same files reads the values as they were.
    m_boxes.closeAll();
    BoxStore sameFolder;
    sameFolder.setCurrentFolder((m_dir / "Documents").string());
    Box& box = *sameFolder.openBox("todo_quests__guest");
    EXPECT_EQ(*box.get("weeklyQuests").get<std::string>(), questsText);
    EXPECT_EQ(*box.get("todoQuestProgress").get<std::string>(), xpText);
    box.close();

    // Saves leave the preferences file alone.
    const std::string prefsBefore = testing::readText(m_dir / "preferences.json");
    quest.title = "Read more";
    quests.saveQuests({quest});
    TodoQuestProgress more;
    more.xp = 13;
    xp.saveProgress(more);
    EXPECT_EQ(testing::readText(m_dir / "preferences.json"), prefsBefore);

    testing::writeText(m_dir / "preferences.json", "{\"theme_mode\": \"da");
    Preferences damaged(m_dir / "preferences.json");
    const PlannerEnvironment afterDamage{&m_boxes, &damaged, &m_notifier, &m_clock};
    const auto loaded = WeeklyQuestLocalStore(afterDamage).loadQuests();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "Read more");
    EXPECT_EQ(TodoQuestLocalStore(afterDamage).loadProgress()->xp, 13);
}

// A move cut short after the box write: what the box holds (written since) stays and the old entries
// still go. A value that is not text goes only after the preferences file was kept whole.
TEST_F(QuestLocalStoreTest, AnInterruptedMoveKeepsTheBoxAndAnUnreadableValueIsKeptFirst) {
    TodoQuestProgress newer;
    newer.xp = 40;
    xp.saveProgress(newer);
    m_prefs.setString("todoQuestProgress__guest", R"({"xp":3})");
    EXPECT_EQ(TodoQuestLocalStore(env()).loadProgress()->xp, 40);
    EXPECT_FALSE(m_prefs.containsKey("todoQuestProgress__guest"));

    m_prefs.setInt("weeklyQuests__guest", 7);
    const std::string before = testing::readText(m_dir / "preferences.json");
    EXPECT_TRUE(WeeklyQuestLocalStore(env()).loadQuests().empty());
    EXPECT_FALSE(m_prefs.containsKey("weeklyQuests__guest"));
    EXPECT_EQ(testing::readText(m_dir /
                                ("preferences.json.corrupted." + std::to_string(m_clock.nowMilliseconds()))),
              before);
}

TEST_F(QuestLocalStoreTest, UpsertReplacesById) {
    quests.upsertProgress(progress("2025-03-02", "b"));
    quests.upsertProgress(progress("2025-03-02", "a"));
    WeeklyQuestProgress again = progress("2025-03-02", "b");
    again.achievedCount = 1;
    quests.upsertProgress(again);
    const auto all = quests.loadAllProgress();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].questId, "a");
    EXPECT_EQ(all[1].achievedCount, 1);
    EXPECT_EQ(topics(), (std::vector<std::string>{"todoQuest", "todoQuest", "todoQuest"}));
}

// Marking a quest done writes its one record, however many weeks are kept; saving what is stored
// writes nothing.
TEST_F(QuestLocalStoreTest, WritesCostTheRecordsThatChange) {
    std::vector<WeeklyQuestProgress> weeks;
    for (int week = 0; week < 100; ++week)
        weeks.push_back(progress("2024-" + std::to_string(1000 + week), "q"));
    quests.saveAllProgress(weeks);
    const auto file = m_dir / "Documents" / "weekly_quest_progress__guest.box";
    const auto full = std::filesystem::file_size(file);
    quests.saveAllProgress(weeks);
    EXPECT_EQ(std::filesystem::file_size(file), full);
    weeks[7].achievedCount = 1;
    quests.upsertProgress(weeks[7]);
    EXPECT_LT(std::filesystem::file_size(file) - full, full / 50);
    EXPECT_EQ(WeeklyQuestProgress::listToJsonText(quests.loadAllProgress()),
              WeeklyQuestProgress::listToJsonText(weeks));
}

// Older versions kept the progress as one list in the preferences. It moves into the box: a repeated
// id keeps its last record; elements that are not records were never read and go, once the
// preferences file is kept whole.
TEST_F(QuestLocalStoreTest, PreferenceListMovesIntoTheBox) {
    WeeklyQuestProgress later = progress("2025-03-02", "a");
    later.achievedCount = 2;
    const std::string list = WeeklyQuestProgress::listToJsonText(
        {progress("2025-03-02", "a"), progress("2025-02-23", "b"), later});
    m_prefs.setString("weeklyQuestProgress__guest", list.substr(0, list.size() - 1) + ",7]");
    const std::string before = testing::readText(m_dir / "preferences.json");
    const auto all = quests.loadAllProgress();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id(), "2025-02-23__b");
    EXPECT_EQ(all[1].achievedCount, 2);
    EXPECT_FALSE(m_prefs.containsKey("weeklyQuestProgress__guest"));
    EXPECT_EQ(testing::readText(m_dir /
                                ("preferences.json.corrupted." + std::to_string(m_clock.nowMilliseconds()))),
              before);
    EXPECT_EQ(WeeklyQuestProgress::listToJsonText(WeeklyQuestLocalStore(env()).loadAllProgress()),
              WeeklyQuestProgress::listToJsonText(all));
}

// A stored record that cannot be read is dropped only after the box file is kept whole.
TEST_F(QuestLocalStoreTest, AnUnreadableRecordGoesAfterTheBoxFileIsKept) {
    quests.upsertProgress(progress("2025-03-02", "a"));
    auto box = m_boxes.box("weekly_quest_progress__guest");
    box->put("2025-03-02__b", std::string("{\"weekKey\":"));
    const std::string before = testing::readText(box->path());
    const auto all = quests.loadAllProgress();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].questId, "a");
    EXPECT_EQ(testing::readText(box->path() + ".corrupted." + std::to_string(m_clock.nowMilliseconds())),
              before);
    EXPECT_FALSE(box->containsKey("2025-03-02__b"));
}

TEST_F(QuestLocalStoreTest, PruneSavesOnlyWhenSomethingIsDropped) {
    quests.saveAllProgress({progress("2025-03-02", "a"), progress("2023-01-01", "b")});
    topics();
    quests.pruneProgress("2023-01-01");
    EXPECT_TRUE(topics().empty());
    quests.pruneProgress("2023-01-08");
    EXPECT_EQ(quests.loadAllProgress().size(), 1u);
    EXPECT_EQ(topics(), std::vector<std::string>{"todoQuest"});
}

}  // namespace
}  // namespace lumaplan
