#include "state/planner_data_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include "storage/app_folders.h"
#include "storage/private_files.h"

namespace lumaplan {

namespace {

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
    return m_lock && m_lock->isLocked();
}

bool PlannerDataLock::acquire(std::chrono::milliseconds wait) {
    if (isHeld())
        return true;
    const QString file = path();
    try {
        createPrivateFolders(AppFolders::applicationSupport());
    } catch (const std::exception&) {
        return false;
    }
    auto lock = std::make_unique<QLockFile>(file);
    // Only a holder that died leaves the lock free, however long a live one holds it.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(static_cast<int>(wait.count())))
        return false;
    m_lock = std::move(lock);
    // Data files are the user's alone.
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(file, kOwnerOnly);
    // The note is advice for the message of a process that waits; the lock itself decides.
    QSaveFile note(notePath());
    if (note.open(QIODevice::WriteOnly)) {
        note.setPermissions(kOwnerOnly);
        const QJsonObject json{{QStringLiteral("what"), m_what},
                               {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                               {QStringLiteral("untilStopped"), m_untilStopped}};
        note.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
        note.commit();
    }
    return true;
}

void PlannerDataLock::release() {
    if (!isHeld())
        return;
    QFile::remove(notePath());
    m_lock->unlock();
    m_lock.reset();
}

std::optional<PlannerDataLock::Holder> PlannerDataLock::holder() {
    QLockFile lock(path());
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return std::nullopt;
    }
    Holder holder;
    QString host;
    QString app;
    if (!lock.getLockInfo(&holder.processId, &host, &app))
        holder.processId = 0;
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
    if (holder.processId == 0)
        return what;
    return QStringLiteral("%1 (process %2)").arg(what).arg(holder.processId);
}

}  // namespace lumaplan
