/*
 * Tests how LocalScope names per-account boxes and keys: each name is a base name plus a suffix
 * taken from the account source at the moment of the call. The fixture installs a source through
 * signIn and clears it in TearDown. The cases cover no account, an account with the flag set, a
 * plain account, every registered base name, and a source that throws.
 */
#include "storage/local_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/log.h"

namespace lumaplan {
namespace {

class LocalScopeTest : public ::testing::Test {
protected:
    // The source is set through a static call, so it would otherwise stay installed for the next
    // test.
    void TearDown() override { LocalScope::setAccountSource({}); }
    static void signIn(std::optional<AccountInfo> account) {
        // The lambda holds its own copy of account, so every later call of the source returns that
        // same value.
        LocalScope::setAccountSource([account] { return account; });
    }
};

TEST_F(LocalScopeTest, ScopeFollowsWhoIsSignedInAtEachCall) {
    struct Case {
        std::optional<AccountInfo> account;
        const char* memoKey;
        const char* uiPrefsKey;
    };
    // An account whose flag is true gets the same names as no account at all; with the flag false,
    // the id Ab9 becomes the suffix.
    const Case cases[] = {
        {std::nullopt, "memo__guest", "ui_prefs__local"},
        {AccountInfo{"anon1", true}, "memo__guest", "ui_prefs__local"},
        {AccountInfo{"Ab9", false}, "memo__Ab9", "ui_prefs__Ab9"},
    };
    for (const Case& c : cases) {
        signIn(c.account);
        EXPECT_EQ(LocalScope::boxName("memo"), c.memoKey);
        EXPECT_EQ(LocalScope::memoPadKey(), c.memoKey);
        // The fallback suffix depends on the name: memo keys fall back to __guest, while the
        // ui_prefs key falls back to __local.
        EXPECT_EQ(LocalScope::uiPrefsKey(), c.uiPrefsKey);
    }
    signIn(AccountInfo{"Ab9", false});
    // The suffix carries both leading underscores, so the base memo plus __Ab9 gives memo__Ab9
    // with no separator added.
    EXPECT_EQ(LocalScope::scopeSuffix(), "__Ab9");
}

TEST_F(LocalScopeTest, EveryRegisteredNameUsesItsBaseName) {
    signIn(AccountInfo{"Ab9", false});
    // Each pair joins a name formed by a helper with the literal it must equal; base names do not
    // follow the helper names, for example customHolidays in camel case and
    // planner_daily_todos_state_box.
    const std::pair<std::string, const char*> names[] = {
        {LocalScope::weeklyMainBox(), "weekly_todos_main__Ab9"},
        {LocalScope::weeklyDialogBox(), "weekly_todos_dialog__Ab9"},
        {LocalScope::dailyTodosBox(), "planner_daily_todos_state_box__Ab9"},
        {LocalScope::todoCategoriesBox(), "todo_categories__Ab9"},
        {LocalScope::customHolidaysBox(), "customHolidays__Ab9"},
        {LocalScope::recurringEventsBox(), "recurring_events__Ab9"},
        {LocalScope::calendarMemosKey(), "calendar_memos__Ab9"},
        {LocalScope::memoPadKey(), "memo__Ab9"},
        {LocalScope::memoPadUpdatedAtKey(), "memo_updated_at__Ab9"},
        {LocalScope::weeklyQuestsKey(), "weeklyQuests__Ab9"},
        {LocalScope::weeklyQuestProgressKey(), "weeklyQuestProgress__Ab9"},
        {LocalScope::todoQuestProgressKey(), "todoQuestProgress__Ab9"},
        {LocalScope::lastSyncAtKey(), "lastSyncAt__Ab9"},
        {LocalScope::boxName(LocalScope::kResetAt), "reset_at__Ab9"},
        {LocalScope::boxName(LocalScope::kLastDate), "last_date__Ab9"},
        {LocalScope::boxName(LocalScope::kCalendarPanelRatio), "pc_calendar_panel_ratio__Ab9"},
        {LocalScope::boxName(LocalScope::kOverlayClickThrough), "pc_overlay_click_through__Ab9"},
        {LocalScope::boxName(LocalScope::kCalendarMemoWrap), "pc_calendar_memo_wrap__Ab9"},
    };
    for (const auto& [formed, expected] : names) EXPECT_EQ(formed, expected);
}

TEST_F(LocalScopeTest, AFailingAccountSourceFallsBackToGuestAndLogs) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    // The exception does not reach the caller: the call still returns a guest name and logs one
    // line that carries the exception's message.
    LocalScope::setAccountSource([]() -> std::optional<AccountInfo> { throw std::runtime_error("auth down"); });
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__guest");
    // The sink is put back before the ASSERT, so a failure cannot leave installed a lambda that
    // refers to the local vector.
    setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[LocalScope] Using guest scope: auth down");
}

}  // namespace
}  // namespace lumaplan
