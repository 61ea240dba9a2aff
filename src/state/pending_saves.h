#pragma once

#include <functional>
#include <map>

namespace lumaplan {

// Writes that wait on purpose (the memo pad's typing pause, the window frame's move pause, a divider
// being dragged) register here how to do them at once. Whoever ends the program — the main window
// closing, the session ending, a termination signal — calls flushAll() before the process goes, so
// that the last edit is never lost to a timer that did not get to fire.
//
// A flush runs only when something waits (each flusher checks for itself) and must be quick local
// I/O. A flusher that throws is logged and the others still run. UI thread only.
class PendingSaves {
public:
    // Removes its flusher when it goes; movable, not copyable.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

        void cancel();

    private:
        friend class PendingSaves;
        Registration(PendingSaves* owner, int id) : m_owner(owner), m_id(id) {}
        PendingSaves* m_owner = nullptr;
        int m_id = 0;
    };

    static PendingSaves& instance();

    // Flushers run in the order they were added.
    [[nodiscard]] Registration add(std::function<void()> flush);
    void flushAll();
    int size() const { return static_cast<int>(m_flushers.size()); }

private:
    void remove(int id);

    std::map<int, std::function<void()>> m_flushers;
    int m_nextId = 1;
};

}  // namespace lumaplan
