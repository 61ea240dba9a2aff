/*
 * Checks UiPrefsCache, which keeps one JSON copy of UiPrefs per scope in the fixture's key-value
 * prefs under ui_prefs__ followed by the scope. It returns nullopt for a missing or unreadable
 * copy, and fills defaults for fields that are null or absent.
 */
#include "planner/ui_prefs_cache.h"

#include <gtest/gtest.h>

#include "planner_fixture.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class UiPrefsCacheTest : public PlannerFixture {
protected:
    UiPrefsCache cache{env()};
};

TEST_F(UiPrefsCacheTest, SavedPrefsReadBackUnderTheirScope) {
    UiPrefs prefs = UiPrefs::defaults();
    prefs.fontFamily = "Nanum";
    prefs.textScale = 1.1;
    prefs.updatedAt = DateTime::local(2025, 3, 1, 9);
    cache.save("local", prefs);
    EXPECT_TRUE(m_prefs.containsKey("ui_prefs__local"));
    const auto loaded = cache.load("local");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fontFamily, "Nanum");
    EXPECT_DOUBLE_EQ(loaded->textScale, 1.1);
    // The stored time comes back in UTC.
    EXPECT_EQ(loaded->updatedAt, DateTime::local(2025, 3, 1, 9).toUtc());
    EXPECT_EQ(cache.load("Ab9"), std::nullopt);
}

TEST_F(UiPrefsCacheTest, UnreadableCopiesCountAsMissing) {
    // Empty text, text that is not JSON, an array, and a string where a number belongs all read as
    // missing.
    for (const char* text : {"", "not json", "[]", R"({"textScale": "1.2"})"}) {
        SCOPED_TRACE(text);
        m_prefs.setString("ui_prefs__local", text);
        EXPECT_EQ(cache.load("local"), std::nullopt);
    }
    // A stored value of the wrong kind also reads as missing.
    m_prefs.setInt("ui_prefs__local", 3);
    EXPECT_EQ(cache.load("local"), std::nullopt);
    // A null field is not an error: it takes its default, as absent fields do, including an update
    // time of the 1970 epoch.
    m_prefs.setString("ui_prefs__local", R"({"textScale": null})");
    EXPECT_DOUBLE_EQ(cache.load("local")->textScale, 1.0);
    EXPECT_EQ(cache.load("local")->themePresetId, "default");
    EXPECT_EQ(cache.load("local")->updatedAt, DateTime::utc(1970));
}

}  // namespace
}  // namespace lumaplan
