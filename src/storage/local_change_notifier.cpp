/*
 * Keeps listeners in a map keyed by increasing ids, and turns an announcement into a task handed
 * to the dispatcher; the task later calls deliver() with the ids captured at announcement time. A
 * Subscription owns one id and erases it when cancelled or destroyed. An Origin sets m_writingAs
 * for as long as it lives, so notify() leaves that id out, and it restores the earlier value when
 * it ends. Tasks hold the board's self pointer only weakly, so a task that outlives the board does
 * nothing.
 */
#include "storage/local_change_notifier.h"

#include <vector>

#include "core/log.h"

namespace lumaplan {

LocalChangeNotifier::Subscription::Subscription(Subscription&& other) noexcept
    : m_board(other.m_board), m_id(other.m_id) {
    // Clearing the source's board turns its later cancel() into a no-op, so the id is erased only
    // once.
    other.m_board = nullptr;
}

LocalChangeNotifier::Subscription& LocalChangeNotifier::Subscription::operator=(
    Subscription&& other) noexcept {
    if (this != &other) {
        // Drops the listener this subscription held before it takes over the other one's.
        cancel();
        m_board = other.m_board;
        m_id = other.m_id;
        other.m_board = nullptr;
    }
    return *this;
}

void LocalChangeNotifier::Subscription::cancel() {
    if (m_board)
        m_board->m_listeners.erase(m_id);
    m_board = nullptr;
}

LocalChangeNotifier::Origin LocalChangeNotifier::Subscription::writing() const {
    if (!m_board)
        return Origin();
    return Origin(m_board, m_id);
}

LocalChangeNotifier::Origin::Origin(LocalChangeNotifier* board, std::uint64_t id)
    : m_board(board), m_previous(board->m_writingAs) {
    board->m_writingAs = id;
}

LocalChangeNotifier::Origin::~Origin() {
    if (m_board)
        m_board->m_writingAs = m_previous;
}

LocalChangeNotifier& LocalChangeNotifier::instance() {
    static LocalChangeNotifier board;
    return board;
}

LocalChangeNotifier::LocalChangeNotifier(Dispatcher dispatcher)
    : m_dispatcher(std::move(dispatcher)), m_self(std::make_shared<LocalChangeNotifier*>(this)) {}

void LocalChangeNotifier::setDispatcher(Dispatcher dispatcher) {
    m_dispatcher = std::move(dispatcher);
}

void LocalChangeNotifier::notify(const std::string& topic) {
    if (m_closed || m_listeners.empty())
        return;
    if (!m_dispatcher) {
        logLine("[LocalChangeNotifier] No dispatcher; dropped " + topic);
        return;
    }
    // The ids are fixed here, so a listener added after this call is not in the task.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_listeners.size());
    for (const auto& [id, listener] : m_listeners)
        if (id != m_writingAs)
            ids.push_back(id);
    if (ids.empty())
        return;
    std::weak_ptr<LocalChangeNotifier*> self = m_self;
    m_dispatcher([self, topic, ids] {
        if (auto board = self.lock())
            (*board)->deliver(topic, ids);
    });
}

void LocalChangeNotifier::deliver(const std::string& topic, const std::vector<std::uint64_t>& ids) {
    if (m_closed)
        return;
    for (std::uint64_t id : ids) {
        // A listener cancelled between notify() and this task is gone from the map and is skipped.
        const auto it = m_listeners.find(id);
        if (it == m_listeners.end())
            continue;
        // Hold the listener: it may cancel its own subscription while running.
        std::shared_ptr<Listener> listener = it->second;
        (*listener)(topic);
    }
}

LocalChangeNotifier::Subscription LocalChangeNotifier::stream(Listener listener) {
    // Ids start at 1, which keeps 0 free to mean "no origin" in m_writingAs.
    const std::uint64_t id = m_nextId++;
    m_listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return Subscription(this, id);
}

void LocalChangeNotifier::close() {
    m_closed = true;
    m_listeners.clear();
}

LocalChangeNotifier::Dispatcher ManualDispatcher::dispatcher() {
    auto tasks = m_tasks;
    return [tasks](std::function<void()> task) { tasks->push_back(std::move(task)); };
}

int ManualDispatcher::drain() {
    int ran = 0;
    // Emptiness is checked on each turn, so tasks that the running tasks queue also run within
    // this call.
    while (!m_tasks->empty()) {
        auto task = std::move(m_tasks->front());
        m_tasks->pop_front();
        task();
        ++ran;
    }
    return ran;
}

}  // namespace lumaplan
