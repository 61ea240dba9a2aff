#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lumaplan {

// Who is signed in, as far as local names care.
struct AccountInfo {
    std::string uid;
    bool isAnonymous = false;
};

// Asks the authentication session for its current user: nothing when nobody is signed in. It may
// throw; the scope then falls back to the guest scope.
using AccountSource = std::function<std::optional<AccountInfo>()>;

// Account-scoped names of boxes and preference keys: base name + "__" + the signed-in user's id, or
// "__guest" for nobody or an anonymous user. Every name is formed afresh on each call, so it always
// reflects who is signed in at that moment. The box store lower-cases box names itself; names are
// formed here in their mixed-case form.
//
// This is also the register of every box name and preference key the planner uses.
class LocalScope {
public:
    // The account source; an empty source means nobody is signed in.
    static void setAccountSource(AccountSource source);

    static std::string _uidOrGuest();
    static std::string boxName(const std::string& base);
    // "__" + the account scope.
    static std::string scopeSuffix();

    // Scoped boxes.
    static std::string weeklyMainBox() { return boxName(kWeeklyTodosMain); }
    static std::string weeklyDialogBox() { return boxName(kWeeklyTodosDialog); }
    static std::string dailyTodosBox() { return boxName(kDailyTodosState); }
    static std::string todoCategoriesBox() { return boxName(kTodoCategories); }
    static std::string customHolidaysBox() { return boxName(kCustomHolidays); }
    static std::string recurringEventsBox() { return boxName(kRecurringEvents); }
    static std::string calendarMemosBox() { return boxName(kCalendarMemos); }
    static std::string memoPadBox() { return boxName(kMemoPadBox); }
    static std::string weeklyQuestProgressBox() { return boxName(kWeeklyQuestProgressBox); }
    static std::string questsBox() { return boxName(kQuestsBox); }

    // Scoped preference keys. The keys of the calendar memos, the memo pad, the weekly quests, their
    // progress and the XP are read only to move older data into their boxes.
    static std::string calendarMemosKey() { return boxName(kCalendarMemos); }
    static std::string memoPadKey() { return boxName(kMemoPad); }
    static std::string memoPadUpdatedAtKey() { return boxName(kMemoPadUpdatedAt); }
    static std::string weeklyQuestsKey() { return boxName(kWeeklyQuests); }
    static std::string weeklyQuestProgressKey() { return boxName(kWeeklyQuestProgress); }
    static std::string todoQuestProgressKey() { return boxName(kTodoQuestProgress); }
    static std::string lastSyncAtKey() { return boxName(kLastSyncAt); }

    // Interface preferences: "ui_prefs__" + the id of a signed-in user who is not anonymous, else "local".
    static std::string uiPrefsKey();

    // Base names of scoped boxes (also the legacy unscoped box names).
    static constexpr const char* kWeeklyTodosMain = "weekly_todos_main";
    static constexpr const char* kWeeklyTodosDialog = "weekly_todos_dialog";
    static constexpr const char* kDailyTodosState = "planner_daily_todos_state_box";
    static constexpr const char* kTodoCategories = "todo_categories";
    static constexpr const char* kCustomHolidays = "customHolidays";
    static constexpr const char* kRecurringEvents = "recurring_events";
    static constexpr const char* kMemoPadBox = "memo_pad";
    static constexpr const char* kWeeklyQuestProgressBox = "weekly_quest_progress";
    static constexpr const char* kQuestsBox = "todo_quests";
    // Legacy holiday box, never scoped.
    static constexpr const char* kLegacyCustomHolidays = "custom_holidays";

    // Base names of scoped preference keys.
    static constexpr const char* kCalendarMemos = "calendar_memos";
    static constexpr const char* kMemoPad = "memo";
    static constexpr const char* kMemoPadUpdatedAt = "memo_updated_at";
    static constexpr const char* kWeeklyQuests = "weeklyQuests";
    static constexpr const char* kWeeklyQuestProgress = "weeklyQuestProgress";
    static constexpr const char* kTodoQuestProgress = "todoQuestProgress";
    static constexpr const char* kLastSyncAt = "lastSyncAt";
    static constexpr const char* kResetAt = "reset_at";
    static constexpr const char* kLastDate = "last_date";
    static constexpr const char* kCalendarPanelRatio = "pc_calendar_panel_ratio";
    static constexpr const char* kTodoPanelShare = "pc_todo_panel_share";
    static constexpr const char* kOverlayClickThrough = "pc_overlay_click_through";
    static constexpr const char* kCalendarMemoWrap = "pc_calendar_memo_wrap";

    // Unscoped preference keys.
    static constexpr const char* kWindowLeft = "window_left";
    static constexpr const char* kWindowTop = "window_top";
    static constexpr const char* kWindowWidth = "window_width";
    static constexpr const char* kWindowHeight = "window_height";
    static constexpr const char* kThemeMode = "theme_mode";
    static constexpr const char* kStartupEnabled = "startup_enabled";
    static constexpr const char* kPcDeviceId = "pc_device_id";
    static constexpr const char* kResetInProgress = "reset_in_progress";
    static constexpr const char* kUiPrefsPrefix = "ui_prefs__";

    // Legacy keys that are only removed.
    static constexpr const char* kLegacyTodos = "todos";
    static constexpr const char* kLegacyTodayTodos = "today_todos";
    static constexpr const char* kLegacyLastWeeklySyncDate = "lastWeeklySyncDate";
    static constexpr const char* kLegacyTodoQuestConfig = "todoQuestConfig";

private:
    static std::optional<AccountInfo> currentAccount();
};

}  // namespace lumaplan
