/*
 * Builds the planner that the screenshots render against. The constructor stops the default clock
 * at Friday 14 March 2025 10:00 and points app folders, preferences, the account source and the
 * box store at the given folder. It also sends change notices through the Qt event queue, then
 * calls reset(). reset() rewrites seven weekly to-dos, ticks two of them for the frozen today, and
 * creates three categories when none exist. The destructor unsets the default clock.
 */
#include "sample_world.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "planner/todo_category_service.h"
#include "planner/todo_service.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan::screenshots {

namespace {

// Each sample to-do gets either a start time or a time word, never both.
WeeklyTodo weekly(const std::string& id, const std::string& title, std::vector<std::int64_t> days,
                  std::optional<DateTime> start, std::optional<std::string> word, const std::string& colour) {
    WeeklyTodo todo;
    todo.id = id;
    todo.title = title;
    todo.days = std::move(days);
    todo.startTime = start;
    todo.textTime = std::move(word);
    todo.color = colour;
    return todo;
}

}  // namespace

SampleWorld::SampleWorld(const QString& folder) : m_clock(DateTime::local(2025, 3, 14, 10, 0)) {
    setDefaultClock(&m_clock);
    const std::filesystem::path root = folder.toStdString();
    AppFolders::setApplicationSupport(root);
    AppFolders::setDocuments(root / "Documents");
    Preferences::resetInstance();
    LocalScope::setAccountSource({});
    // Notices are posted as queued calls on the application object, so they run on a later
    // event-loop pass rather than inside the call that caused them.
    LocalChangeNotifier::instance().setDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });
    BoxStore& store = BoxStore::instance();
    store.setCurrentFolder((root / "boxes").string());
    // The check keeps a second SampleWorld in the same process from registering the adapter twice.
    if (!store.isAdapterRegistered(WeeklyTodoAdapter::kTypeId))
        store.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
    reset();
}

SampleWorld::~SampleWorld() {
    setDefaultClock(nullptr);
}

void SampleWorld::reset() {
    TodoService& todos = TodoService::instance();
    const DateTime day = DateTime::local(2025, 1, 1);
    // Times are anchored to 1 January 2025: at(9, 30) gives that day at 09:30.
    auto at = [&day](int h, int m) { return DateTime::local(day.year(), day.month(), day.day(), h, m); };
    std::vector<WeeklyTodo> list = {
        weekly("1001", "아침 스트레칭 10분", {1, 2, 3, 4, 5, 6, 7}, at(7, 0), std::nullopt, "#FF7043"),
        weekly("1002", "팀 스탠드업 미팅", {1, 2, 3, 4, 5}, at(9, 30), std::nullopt, "#42A5F5"),
        weekly("1003", "점심 산책", {1, 2, 3, 4, 5}, std::nullopt, "점심", "#66BB6A"),
        weekly("1004", "영어 단어 30개 외우기", {1, 3, 5}, std::nullopt, "저녁", "#AB47BC"),
        weekly("1005", "독서 20분 — 『아주 작은 습관의 힘』", {1, 2, 3, 4, 5, 6, 7}, std::nullopt, "아무때나",
               "#FFA000"),
        weekly("1006", "헬스장 가기", {1, 3, 5}, at(19, 0), std::nullopt, "#EF5350"),
        weekly("1007", "주간 회고 쓰기", {5}, at(21, 30), std::nullopt, "#26A69A"),
    };
    todos.saveTodos(list, false);
    const DateTime friday = m_clock.now();
    std::vector<Todo> merged = todos.loadDailyTodosMerged(friday);
    // Only 1001 and 1002 end up done. Every other merged to-do is set to not done explicitly, so
    // the result does not depend on saved state.
    for (Todo& todo : merged)
        todo.isDone = todo.id == "1001" || todo.id == "1002";
    todos.saveDailyState(friday, merged);

    TodoCategoryService& categories = TodoCategoryService::instance();
    if (categories.loadCategories().empty()) {
        categories.createCategory("#42A5F5", "업무");
        // The clock stands still, so it is advanced by 1 µs between creations to give each
        // category its own distinct timestamp.
        m_clock.advanceMicroseconds(1);
        categories.createCategory("#66BB6A", "건강");
        m_clock.advanceMicroseconds(1);
        categories.createCategory("#AB47BC", "공부");
    }
}

}  // namespace lumaplan::screenshots
