/*
 * Carries out the commands that need the cloud session. In a process that holds the data these are
 * link, sync, unlink, reset and cloud watch; inside a running planner they are link, unlink, sync
 * and reset. The standalone commands first restore the session stored on this computer and refuse
 * an --account naming another scope. They then open the account's boxes and services through
 * openCloud, and run the PC link handlers or the sync coordinator to their end in a nested event
 * loop. runCloudCommandInPlanner instead awaits the planner's own handlers and captures output
 * only around parsing and answering, never across an await. cloud watch stays in an event loop,
 * printing one JSON line per event until stopped, revoked or out of time.
 */
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "cli/cli_output.h"
#include "cli/cloud_commands.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "core/lumaplan_error.h"
#include "planner/planner_start_up.h"
#include "state/account_data_reset_service.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/pc_device_revocation_watcher.h"
#include "state/pc_link_handlers.h"
#include "state/sync_coordinator.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

// Set by the SIGINT and SIGTERM handlers; atomic so the handler's write is seen by the timer that
// polls it every 100 ms.
std::atomic<bool> g_stop{false};

// Runs a task to its end in a nested event loop, passing its failure on.
template <class T>
T run(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
}

// The signed-in session of this computer, read from where the planner keeps it (no network).
AuthSession& restoredSession() {
    CloudServices& cloud = CloudServices::instance();
    // Every standalone cloud command that reaches the session fails here first when no project is
    // configured.
    if (!cloud.config().isConfigured())
        throw LumaplanError(
            "the cloud is not configured (cloud.json beside the preferences file, or LUMAPLAN_PROJECT_ID)");
    AuthSession& session = cloud.session();
    // The restore runs to its end before the session is read; a failing restore throws out of run.
    run(session.restore());
    return session;
}

// The scope a session's data lives in: a real account's own, otherwise the guest's.
std::string scopeOf(const AuthSession& session) {
    const auto& user = session.currentUser();
    // Anonymous users, local guests and an empty uid all share the "guest" scope; for example, an
    // anonymous user with uid "abc" still maps to guest.
    if (!user || user->isAnonymous || user->isLocalGuest || user->uid.empty())
        return "guest";
    return user->uid;
}

// The cloud commands work on the account signed in here; an --account naming another scope is refused.
void requireSessionScope(const AuthSession& session, const char* command) {
    const auto& chosen = PlannerSession::account();
    if (chosen && *chosen != scopeOf(session)) {
        throw UsageError{std::string(command) + " works on the account signed in on this computer (" +
                         scopeOf(session) + "); --account " + *chosen + " does not apply"};
    }
}

// The signed-in session of this computer and the planner's local data of its account. With `live`,
// change notices are delivered on the event loop (for `cloud watch`); otherwise they are dropped.
AuthSession& openCloud(bool live, const char* command) {
    AuthSession& session = restoredSession();
    requireSessionScope(session, command);
    // The lambda reads the session at each call, so later sign-ins and sign-outs are seen. A local
    // guest reports no account, while an anonymous user is reported with its uid and flag.
    LocalScope::setAccountSource([&session]() -> std::optional<AccountInfo> {
        const auto& user = session.currentUser();
        if (!user || user->isLocalGuest)
            return std::nullopt;
        return AccountInfo{user->uid, user->isAnonymous};
    });
    if (live) {
        // Notices are queued onto the application object and run when the event loop next turns,
        // which cloud watch's loop does.
        LocalChangeNotifier::instance().setDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
        });
    } else {
        static ManualDispatcher dropped;
        LocalChangeNotifier::instance().setDispatcher(dropped.dispatcher());
    }
    PlannerStartUp::prepareLocalStorage();
    PlannerStartUp::openStartupBoxes();
    PlannerStartUp::initPlannerServices();
    PlannerSession::useHost();
    return session;
}

bool isRealAccount(const AuthSession& session) {
    const auto& user = session.currentUser();
    return user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty();
}

Json userJson(const AuthSession& session) {
    const auto& user = session.currentUser();
    if (!user)
        return nullptr;
    return Json{{"uid", user->uid}, {"isAnonymous", user->isAnonymous}};
}

// Start-up opens the to-do boxes of the scope in the box folder, and every later run finds them
// there; but by the time a link signs the new account in, the box store has been pointed at the
// Documents folder (the holiday and recurring-event services do that). The new account's to-do boxes
// are opened in the box folder before the link's first sync writes into them.
void openTodoBoxesOfTheNewAccount(const std::optional<AuthUser>&) {
    BoxStore& store = BoxStore::instance();
    const std::string current = store.currentFolder();
    // The folder is switched only for the opening and put back on both the normal and the throwing
    // path, so the services keep their own folder either way.
    store.setCurrentFolder(AppFolders::boxFolder().string());
    try {
        PlannerStartUp::openStartupBoxes();
    } catch (...) {
        store.setCurrentFolder(current);
        throw;
    }
    store.setCurrentFolder(current);
}

PcLinkHandlers& handlers() {
    // Built once, on first use, from the process's singletons; every standalone command in this
    // process shares this one set of handlers.
    static PcLinkHandlers handlers(CloudServices::instance().session(), DeviceLinkService::instance(),
                                   DeviceIdentityService::instance(), SyncCoordinator::instance(),
                                   AccountDataResetService::instance(), openTodoBoxesOfTheNewAccount);
    return handlers;
}

// A failed handler result prints its message and exits 1 with no JSON; a success prints `extra`
// and exits 0.
int answer(const QVariantMap& map, Json extra) {
    if (!map.value("ok").toBool())
        return fail(map.value("message").toString().toStdString());
    printJson(extra);
    return kExitOk;
}

// Whether the next full sync ran to its end.
class SyncOutcome {
public:
    // Made before the work starts, so the syncFinished of a link's first sync is recorded; if
    // several syncs finish, the last result wins.
    SyncOutcome() {
        m_connection = QObject::connect(&SyncCoordinator::instance(), &SyncCoordinator::syncFinished,
                                        [this](bool ok) { m_ok = ok; });
    }
    ~SyncOutcome() { QObject::disconnect(m_connection); }
    // No finished sync reads as failed; for example, a link whose sync never ran answers synced
    // false.
    bool ok() const { return m_ok.value_or(false); }

private:
    QMetaObject::Connection m_connection;
    std::optional<bool> m_ok;
};

std::string syncFailure() {
    // The last captured log line is taken as the reason; with no line at all a fixed message is
    // used.
    const std::string why = lastLogLine();
    return why.empty() ? std::string("the sync did not run to its end") : why;
}

struct LinkArguments {
    QString key;
    std::optional<QString> nickname;
};

LinkArguments linkArguments(const QStringList& arguments) {
    QStringList args = arguments;
    LinkArguments link;
    // The option is taken out first, so only the key is left as the one positional argument.
    link.nickname = takeOption(args, "--nickname");
    expectPositional(args, 1, "link KEY [--nickname N]");
    // A blank key is refused before any session or box is opened.
    if (args[0].trimmed().isEmpty())
        throw UsageError{"the link key is empty"};
    link.key = args[0];
    return link;
}

// The link is done even when its first sync failed: the answer says so, and the status is a failure.
int linkAnswer(const QVariantMap& result, const AuthSession& session, bool synced) {
    if (!result.value("ok").toBool())
        return fail(result.value("message").toString().toStdString());
    // The JSON is printed for every successful link; a failed first sync then adds an error line
    // and status 1.
    printJson(Json{{"linked", userJson(session)},
                   {"deviceId", DeviceIdentityService::instance().getDeviceId()},
                   {"synced", synced}});
    if (!synced)
        return fail("this computer is linked, but the first sync failed: " + syncFailure() +
                    " (lumaplan-cli sync tries again)");
    return kExitOk;
}

bool localOnlyArgument(const QStringList& arguments) {
    QStringList args = arguments;
    // The flag is taken out first, so any other argument left over is a usage error.
    const bool localOnly = takeFlag(args, "--local-only");
    expectPositional(args, 0, "reset [--local-only]");
    return localOnly;
}

}  // namespace

int runLinkCommand(const QStringList& arguments) {
    return guarded([&] {
        const LinkArguments link = linkArguments(arguments);
        // Arguments are parsed before openCloud, so a usage error opens nothing.
        AuthSession& session = openCloud(false, "link");
        const SyncOutcome sync;
        const QVariantMap result = run(handlers().pcLinkWithSecret(link.key, link.nickname));
        return linkAnswer(result, session, sync.ok());
    });
}

int runSyncCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 0, "sync");
        AuthSession& session = openCloud(false, "sync");
        // Guests and anonymous users have no linked account to sync.
        if (!isRealAccount(session))
            return fail("no linked account on this computer (lumaplan-cli link KEY)");
        if (!run(SyncCoordinator::instance().syncAll()))
            return fail(syncFailure());
        printJson(Json{{"synced", true}, {"uid", session.currentUser()->uid}});
        return kExitOk;
    });
}

int runUnlinkCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 0, "unlink");
        AuthSession& session = openCloud(false, "unlink");
        // The user is read before the sign-out, so the answer still names who was signed in.
        const Json before = userJson(session);
        const QVariantMap result = run(handlers().pcLinkSignOut());
        return answer(result, Json{{"unlinked", before}});
    });
}

// The scope's reset, the same wherever it runs: for the account signed in here the account reset (its
// cloud part too unless --local-only, and this device remembers the reset); for any other scope, which
// no cloud session here can reach, the local wipe.
int runAccountResetCommand(const QStringList& arguments) {
    return guarded([&] {
        const bool localOnly = localOnlyArgument(arguments);
        // Without cloud configuration, or with --account naming another scope, only the local wipe
        // runs. restoredSession is asked only after the configuration check, because it throws
        // without one.
        if (!CloudServices::instance().config().isConfigured())
            return runResetCommand(arguments);
        AuthSession& session = restoredSession();
        const auto& chosen = PlannerSession::account();
        if (chosen && *chosen != scopeOf(session))
            return runResetCommand(arguments);
        // openCloud restores again, and its scope check passes because any chosen scope matched
        // just above.
        openCloud(false, "reset");
        const QVariantMap result = run(handlers().resetAllData(QVariant(!localOnly)));
        // The scope is read after the reset and names the one that was wiped; cloud is true only
        // when the cloud part was asked and the account is real.
        return answer(result, Json{{"reset", LocalScope::_uidOrGuest()},
                                   {"cloud", !localOnly && isRealAccount(session)}});
    });
}

QCoro::Task<CommandOutput> runCloudCommandInPlanner(QString name, QStringList arguments,
                                                    PcLinkHandlers& linkHandlers) {
    // The planner's own, already restored session; nothing is restored or opened here.
    const AuthSession& session = CloudServices::instance().session();
    if (name == "link") {
        std::optional<LinkArguments> link;
        // Parsing runs under its own capture; an unset link means parsing failed, so the captured
        // usage error is the whole answer.
        CommandOutput parsed = captured([&] {
            return guarded([&] {
                link = linkArguments(arguments);
                return kExitOk;
            });
        });
        if (!link)
            co_return parsed;
        const SyncOutcome sync;
        // No capture is alive across this await, so commands the planner runs meanwhile print into
        // their own captures.
        const QVariantMap result = co_await linkHandlers.pcLinkWithSecret(link->key, link->nickname);
        co_return captured([&] { return guarded([&] { return linkAnswer(result, session, sync.ok()); }); });
    }
    if (name == "unlink") {
        CommandOutput parsed = captured([&] {
            return guarded([&] {
                expectPositional(arguments, 0, "unlink");
                return kExitOk;
            });
        });
        // Only a zero parse status lets the unlink go ahead.
        if (parsed.status != kExitOk)
            co_return parsed;
        const Json before = userJson(session);
        const QVariantMap result = co_await linkHandlers.pcLinkSignOut();
        co_return captured([&] { return answer(result, Json{{"unlinked", before}}); });
    }
    if (name == "sync") {
        CommandOutput parsed = captured([&] {
            return guarded([&] {
                expectPositional(arguments, 0, "sync");
                // The real-account check runs before the sync, so a guest gets the same message as
                // from the standalone sync.
                return isRealAccount(session)
                           ? kExitOk
                           : fail("no linked account on this computer (lumaplan-cli link KEY)");
            });
        });
        if (parsed.status != kExitOk)
            co_return parsed;
        const bool ok = co_await SyncCoordinator::instance().syncAll();
        co_return captured([&] {
            if (!ok)
                return fail(syncFailure());
            printJson(Json{{"synced", true}, {"uid", session.currentUser()->uid}});
            return kExitOk;
        });
    }
    if (name == "reset") {
        bool localOnly = false;
        CommandOutput parsed = captured([&] {
            return guarded([&] {
                localOnly = localOnlyArgument(arguments);
                return kExitOk;
            });
        });
        if (parsed.status != kExitOk)
            co_return parsed;
        const QVariantMap result = co_await linkHandlers.resetAllData(QVariant(!localOnly));
        co_return captured([&] {
            return answer(result, Json{{"reset", LocalScope::_uidOrGuest()},
                                       {"cloud", !localOnly && isRealAccount(session)}});
        });
    }
    co_return captured([&] { return fail("unknown cloud command " + name.toStdString(), kExitUsage); });
}

int runCloudCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        // The short-circuit means takeFirst runs only on a non-empty list, so an empty one reaches
        // the usage error.
        if (args.isEmpty() || args.takeFirst() != "watch")
            throw UsageError{"usage: cloud watch [--seconds N]"};
        const auto seconds = takeOption(args, "--seconds");
        expectPositional(args, 0, "cloud watch [--seconds N]");
        std::optional<int> limit;
        if (seconds) {
            bool ok = false;
            limit = seconds->toInt(&ok);
            // 0, negatives and non-numbers are refused; for example, --seconds 90 quits the loop
            // after 90000 ms.
            if (!ok || *limit <= 0)
                throw UsageError{"--seconds needs a positive number"};
        }
        AuthSession& session = openCloud(true, "cloud watch");
        if (!isRealAccount(session))
            return fail("no linked account on this computer (lumaplan-cli link KEY)");

        SyncCoordinator& sync = SyncCoordinator::instance();
        CloudServices& cloud = CloudServices::instance();
        PcDeviceRevocationWatcher watcher(session, cloud.documents(), DeviceIdentityService::instance());
        QEventLoop loop;
        int status = kExitOk;
        QObject::connect(&sync, &SyncCoordinator::syncFinished, &loop, [](bool ok) {
            printJson(Json{{"event", "sync"}, {"ok", ok}});
        });
        QObject::connect(&sync, &SyncCoordinator::memoPadSyncFinished, &loop, [] {
            printJson(Json{{"event", "memoPad"}});
        });
        QObject::connect(&watcher, &PcDeviceRevocationWatcher::signedOut, &loop, [&] {
            printJson(Json{{"event", "signedOut"}, {"reason", "device revoked"}});
            loop.quit();
        });
        // The handlers only set the atomic flag; the 100 ms timer below turns it into a loop quit
        // on the event loop's thread.
        std::signal(SIGINT, [](int) { g_stop = true; });
        std::signal(SIGTERM, [](int) { g_stop = true; });
        QTimer stopCheck;
        QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&] {
            if (g_stop)
                loop.quit();
        });
        stopCheck.start(100);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Without --seconds no deadline starts, so only a signal or a revocation ends the watch.
        if (limit)
            deadline.start(*limit * 1000);

        sync.startNetworkListener();
        watcher.start();
        // The watching line comes once the listener and watcher have started, before the first
        // sync's event.
        printJson(
            Json{{"event", "watching"}, {"uid", session.currentUser()->uid}, {"holdsPlannerData", true}});
        // fail only writes the notice to stderr here; its status is kExitOk and is discarded.
        fail(
            "cloud watch holds the planner's data until it stops: Lumaplan does not start meanwhile, and "
            "other lumaplan-cli commands are refused",
            kExitOk);
        (void)sync.syncAll();
        loop.exec();
        // Both are disposed after the loop ends, whichever of stop, deadline or revocation ended
        // it.
        sync.dispose();
        watcher.dispose();
        return status;
    });
}

}  // namespace lumaplan::cli
