#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace lumaplan {

class ProcessLock;

// Who has the planner's data (its box files) open: the planner for its whole run, or one lumaplan-cli
// run that found no planner to hand its command to. The holder writes what it is beside the lock, so
// that a process that waits for the data can say who has it ("Lumaplan", "lumaplan-cli cloud watch").
//
// The lock is a kernel lock on a lock file in the application-support folder (one per data folder,
// see ProcessLock): a holder that died, at whatever moment, leaves it free. Acquiring waits at most the
// given time, and only while another process holds the lock. One per process.
class PlannerDataLock {
public:
    struct Holder {
        QString what;               // what the holder said it is; empty when it said nothing
        qint64 processId = 0;       // 0 when unknown
        bool untilStopped = false;  // it holds the data until someone stops it (cloud watch)
    };

    // `what` and `untilStopped` are what this process tells a process that waits.
    PlannerDataLock(QString what, bool untilStopped = false);
    ~PlannerDataLock();
    PlannerDataLock(const PlannerDataLock&) = delete;
    PlannerDataLock& operator=(const PlannerDataLock&) = delete;

    // Takes the lock, waiting at most `wait` for another holder to let go; true when this process holds
    // it now (also when it did already), false when another process still holds it. Throws LumaplanError
    // naming the cause (no space, permission denied, a folder that is not the user's) when the lock
    // cannot be taken for any other reason: that is never worth waiting for.
    bool acquire(std::chrono::milliseconds wait);
    bool isHeld() const;
    void release();

    // Who holds the lock now, as far as the lock and its note say; nothing when nobody does.
    static std::optional<Holder> holder();
    // "Lumaplan (process 123)" and the like.
    static QString describe(const Holder& holder);
    // The lock file of the current application-support folder.
    static QString path();

private:
    QString m_what;
    bool m_untilStopped;
    std::unique_ptr<ProcessLock> m_lock;
};

}  // namespace lumaplan
