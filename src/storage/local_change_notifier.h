#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumaplan {

// The topics of the notice board: which kind of local data was written.
namespace ChangeTopic {
inline constexpr char kTodos[] = "todos";                    // weekly to-dos, the main list, the days
inline constexpr char kTodoCategories[] = "todoCategories";  // to-do categories
inline constexpr char kTodoQuest[] = "todoQuest";            // quests, their progress and XP
inline constexpr char kMemos[] = "memos";                    // calendar memos
inline constexpr char kStorage[] = "storage";                // the memo pad
inline constexpr char kRecurring[] = "recurring";            // recurring events
inline constexpr char kHolidays[] = "holidays";              // custom holidays
inline constexpr char kSync[] = "sync";                      // sync bookkeeping (after a reset)
}  // namespace ChangeTopic

// The process-wide notice board on which every local store announces that it has written. A notice
// is only a topic ("todos", "todoCategories", "todoQuest", "memos", "storage", "recurring", "holidays",
// "sync"); listeners read the data again from the stores.
//
// Delivery goes through an injected dispatcher, which runs a task later on the owning thread (the Qt
// application posts it to the event loop; tests and the command line drain a ManualDispatcher). So a
// listener never runs inside notify(). A notice reaches the listeners subscribed when it was announced,
// in announcement order; later subscribers get nothing, and a listener cancelled before delivery is
// skipped. After close() announcements are dropped. Single-threaded: call from the owning thread.
//
// A notice carries its origin: what is announced while a subscription's writing() guard lives is that
// subscriber's own write, and its own listener does not receive it (everyone else does). That is how a
// writer that keeps its data in memory stays out of a reload of what it has just written itself.
class LocalChangeNotifier {
public:
    using Listener = std::function<void(const std::string& topic)>;
    using Dispatcher = std::function<void(std::function<void()> task)>;

    // Marks announcements as one subscriber's own while it lives; guards nest.
    class Origin {
    public:
        Origin() = default;
        ~Origin();
        Origin(const Origin&) = delete;
        Origin& operator=(const Origin&) = delete;

    private:
        friend class LocalChangeNotifier;
        Origin(LocalChangeNotifier* board, std::uint64_t id);
        LocalChangeNotifier* m_board = nullptr;
        std::uint64_t m_previous = 0;
    };

    // Cancels its listener when destroyed or when cancel() is called.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { cancel(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void cancel();
        // While the guard lives, what is announced is this subscriber's own write (see the class note).
        // An empty subscription gives a guard that marks nothing.
        [[nodiscard]] Origin writing() const;

    private:
        friend class LocalChangeNotifier;
        Subscription(LocalChangeNotifier* board, std::uint64_t id) : m_board(board), m_id(id) {}
        LocalChangeNotifier* m_board = nullptr;
        std::uint64_t m_id = 0;
    };

    static LocalChangeNotifier& instance();

    explicit LocalChangeNotifier(Dispatcher dispatcher = {});

    void setDispatcher(Dispatcher dispatcher);
    void notify(const std::string& topic);
    // A new subscription point: the listener receives every topic announced from now on.
    [[nodiscard]] Subscription stream(Listener listener);
    void close();
    bool isClosed() const { return m_closed; }

private:
    void deliver(const std::string& topic, const std::vector<std::uint64_t>& ids);

    Dispatcher m_dispatcher;
    std::map<std::uint64_t, std::shared_ptr<Listener>> m_listeners;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_writingAs = 0;  // the subscription whose write is being announced, 0: none
    bool m_closed = false;
    // Keeps queued tasks from touching a board that is gone.
    std::shared_ptr<LocalChangeNotifier*> m_self;
};

// A dispatcher that keeps tasks until drained: for tests and for programs without an event loop.
class ManualDispatcher {
public:
    LocalChangeNotifier::Dispatcher dispatcher();
    // Runs queued tasks (and those they queue) in order; returns how many ran.
    int drain();
    std::size_t pending() const { return m_tasks->size(); }

private:
    std::shared_ptr<std::deque<std::function<void()>>> m_tasks =
        std::make_shared<std::deque<std::function<void()>>>();
};

}  // namespace lumaplan
