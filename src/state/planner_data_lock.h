#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QLockFile;

namespace lumaplan {

// Who has the planner's data (its box files) open: the planner for its whole run, or one lumaplan-cli
// run that found no planner to hand its command to. The holder writes what it is beside the lock, so
// that a process that waits for the data can say who has it ("Lumaplan", "lumaplan-cli cloud watch").
//
// The lock is a lock file in the application-support folder (one per data folder); a holder that
// died leaves it free. Acquiring waits at most the given time, never for ever. One per process.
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

    // Takes the lock, waiting at most `wait`; true when this process holds it now (also when it did
    // already).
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
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace lumaplan
