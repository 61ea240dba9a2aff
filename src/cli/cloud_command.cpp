#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "cloud/await_task.h"
#include "cli/cli_output.h"
#include "cli/cloud_commands.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "cloud/cloud_services.h"
#include "core/lumaplan_error.h"
#include "planner/planner_start_up.h"
#include "state/account_data_reset_service.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/pc_device_revocation_watcher.h"
#include "state/pc_link_handlers.h"
#include "state/sync_coordinator.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

std::atomic<bool> g_stop{false};

// Runs a task to its end in a nested event loop, passing its failure on.
template <class T>
T run(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
}

// The signed-in session of this computer and the planner's local data of its account. With `live`,
// change notices are delivered on the event loop (for `cloud watch`); otherwise they are dropped.
AuthSession& openCloud(bool live) {
    CloudServices& cloud = CloudServices::instance();
    if (!cloud.config().isConfigured())
        throw LumaplanError(
            "the cloud is not configured (cloud.json beside the preferences file, or LUMAPLAN_PROJECT_ID)");
    AuthSession& session = cloud.session();
    run(session.restore());
    LocalScope::setAccountSource([&session]() -> std::optional<AccountInfo> {
        const auto& user = session.currentUser();
        if (!user || user->isLocalGuest)
            return std::nullopt;
        return AccountInfo{user->uid, user->isAnonymous};
    });
    if (live) {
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

PcLinkHandlers& handlers() {
    static PcLinkHandlers handlers(CloudServices::instance().session(), DeviceLinkService::instance(),
                                   DeviceIdentityService::instance(), SyncCoordinator::instance(),
                                   AccountDataResetService::instance());
    return handlers;
}

int answer(const QVariantMap& map, Json extra) {
    if (!map.value("ok").toBool())
        return fail(map.value("message").toString().toStdString());
    printJson(extra);
    return kExitOk;
}

}  // namespace

int runLinkCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        const auto nickname = takeOption(args, "--nickname");
        expectPositional(args, 1, "link KEY [--nickname N]");
        AuthSession& session = openCloud(false);
        const QVariantMap result = run(handlers().pcLinkWithSecret(args[0], nickname));
        return answer(result, Json{{"linked", userJson(session)},
                                   {"deviceId", DeviceIdentityService::instance().getDeviceId()},
                                   {"synced", SyncCoordinator::instance().lastAttempt().has_value() &&
                                                  !SyncCoordinator::instance().isDirty()}});
    });
}

int runSyncCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 0, "sync");
        AuthSession& session = openCloud(false);
        if (!isRealAccount(session))
            return fail("no linked account on this computer (lumaplan-cli link KEY)");
        const bool ok = run(SyncCoordinator::instance().syncAll());
        if (!ok) {
            const std::string why = lastLogLine();
            return fail(why.empty() ? std::string("the sync did not run") : why);
        }
        printJson(Json{{"synced", true}, {"uid", session.currentUser()->uid}});
        return kExitOk;
    });
}

int runUnlinkCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 0, "unlink");
        AuthSession& session = openCloud(false);
        const Json before = userJson(session);
        const QVariantMap result = run(handlers().pcLinkSignOut());
        return answer(result, Json{{"unlinked", before}});
    });
}

int runAccountResetCommand(const QStringList& arguments) {
    if (PlannerSession::account())
        return runResetCommand(arguments);
    return guarded([&] {
        QStringList args = arguments;
        const bool localOnly = takeFlag(args, "--local-only");
        expectPositional(args, 0, "reset [--local-only]");
        if (!CloudServices::instance().config().isConfigured())
            return runResetCommand(args);
        AuthSession& session = openCloud(false);
        const QVariantMap result = run(handlers().resetAllData(QVariant(!localOnly)));
        return answer(result, Json{{"reset", LocalScope::_uidOrGuest()},
                                   {"cloud", !localOnly && isRealAccount(session)}});
    });
}

int runCloudCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty() || args.takeFirst() != "watch")
            throw UsageError{"usage: cloud watch [--seconds N]"};
        const auto seconds = takeOption(args, "--seconds");
        expectPositional(args, 0, "cloud watch [--seconds N]");
        std::optional<int> limit;
        if (seconds) {
            bool ok = false;
            limit = seconds->toInt(&ok);
            if (!ok || *limit <= 0)
                throw UsageError{"--seconds needs a positive number"};
        }
        AuthSession& session = openCloud(true);
        if (!isRealAccount(session))
            return fail("no linked account on this computer (lumaplan-cli link KEY)");

        SyncCoordinator& sync = SyncCoordinator::instance();
        CloudServices& cloud = CloudServices::instance();
        PcDeviceRevocationWatcher watcher(session, cloud.documents(), DeviceIdentityService::instance());
        QEventLoop loop;
        int status = kExitOk;
        QObject::connect(&sync, &SyncCoordinator::syncFinished, &loop, [](bool ok) {
            printJson(Json{{"event", "sync"}, {"ok", ok}});
            std::fflush(stdout);
        });
        QObject::connect(&sync, &SyncCoordinator::memoPadSyncFinished, &loop, [] {
            printJson(Json{{"event", "memoPad"}});
            std::fflush(stdout);
        });
        QObject::connect(&watcher, &PcDeviceRevocationWatcher::signedOut, &loop, [&] {
            printJson(Json{{"event", "signedOut"}, {"reason", "device revoked"}});
            std::fflush(stdout);
            loop.quit();
        });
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
        if (limit)
            deadline.start(*limit * 1000);

        sync.startNetworkListener();
        watcher.start();
        printJson(Json{{"event", "watching"}, {"uid", session.currentUser()->uid}});
        std::fflush(stdout);
        (void)sync.syncAll();
        loop.exec();
        sync.dispose();
        watcher.dispose();
        return status;
    });
}

}  // namespace lumaplan::cli
