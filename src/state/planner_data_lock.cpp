/*
 * Takes the planner-data lock file in the application-support folder through ProcessLock, then
 * writes a JSON note beside it (".holder") with the holder's description, process id and
 * untilStopped. acquire() retries ProcessLock::tryTake until it succeeds or the deadline passes,
 * and only then writes the note. release() removes the note and drops the lock. holder() and
 * describe() let a waiting process report who has the data.
 */
#include "state/planner_data_lock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <filesystem>

#include "core/lumaplan_error.h"
#include "storage/app_folders.h"
#include "storage/private_files.h"
#include "storage/process_lock.h"

namespace lumaplan {

namespace {

std::filesystem::path lockFile() {
    return AppFolders::applicationSupport() / "planner-data.lock";
}

// The note's path is the lock's QString path plus ".holder", so both follow the
// application-support folder.
QString notePath() {
    return PlannerDataLock::path() + QStringLiteral(".holder");
}

}  // namespace

PlannerDataLock::PlannerDataLock(QString what, bool untilStopped)
    : m_what(std::move(what)), m_untilStopped(untilStopped) {}

PlannerDataLock::~PlannerDataLock() {
    release();
}

QString PlannerDataLock::path() {
    return QDir::cleanPath(QString::fromStdString(AppFolders::applicationSupport().string())) +
           QStringLiteral("/planner-data.lock");
}

bool PlannerDataLock::isHeld() const {
    return m_lock != nullptr;
}

bool PlannerDataLock::acquire(std::chrono::milliseconds wait) {
    if (isHeld())
        return true;
    createPrivateFolders(AppFolders::applicationSupport());
    const std::filesystem::path file = lockFile();
    const QDeadlineTimer deadline(wait);
    // Only a live holder keeps the lock: one that died, at whatever moment, left it free.
    while (!(m_lock = ProcessLock::tryTake(file))) {
        if (deadline.hasExpired())
            return false;
        // Sleeps 50 ms between tries, or less when the deadline is nearer, but never under 1 ms:
        // with 20 ms left it sleeps 20 ms, with 0 left it sleeps 1 ms.
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())));
    }
    // The note is advice for the message of a process that waits; the lock itself decides.
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QSaveFile note(notePath());
    if (note.open(QIODevice::WriteOnly)) {
        note.setPermissions(kOwnerOnly);
        const QJsonObject json{{QStringLiteral("what"), m_what},
                               {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                               {QStringLiteral("untilStopped"), m_untilStopped}};
        note.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
        // commit() replaces the note in one step, so a reader sees the old note or the whole new
        // one. A note that cannot be opened leaves the lock held all the same.
        note.commit();
    }
    return true;
}

void PlannerDataLock::release() {
    if (!isHeld())
        return;
    QFile::remove(notePath());
    m_lock.reset();
}

std::optional<PlannerDataLock::Holder> PlannerDataLock::holder() {
    const std::filesystem::path file = lockFile();
    try {
        // A successful take means nobody held the lock; the returned lock is a temporary and is
        // not kept.
        if (ProcessLock::tryTake(file) != nullptr)
            return std::nullopt;
    } catch (const LumaplanError&) {
        return std::nullopt;  // nobody can hold what cannot be opened
    }
    Holder holder;
    // An unknown process id stays 0, and then the note's fields are taken without the pid check.
    holder.processId = ProcessLock::holderProcessId(file).value_or(0);
    QFile note(notePath());
    if (note.open(QIODevice::ReadOnly) && note.size() < 4096) {
        const QJsonObject json = QJsonDocument::fromJson(note.readAll()).object();
        // A note left by an older holder says nothing about this one.
        if (holder.processId == 0 || json.value(QStringLiteral("pid")).toInteger() == holder.processId) {
            holder.what = json.value(QStringLiteral("what")).toString();
            holder.untilStopped = json.value(QStringLiteral("untilStopped")).toBool();
        }
    }
    return holder;
}

QString PlannerDataLock::describe(const Holder& holder) {
    const QString what = holder.what.isEmpty() ? QStringLiteral("another program") : holder.what;
    // {"", 0} gives "another program"; {"Lumaplan", 123} gives "Lumaplan (process 123)".
    if (holder.processId == 0)
        return what;
    return QStringLiteral("%1 (process %2)").arg(what).arg(holder.processId);
}

}  // namespace lumaplan
