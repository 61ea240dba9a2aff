#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cloud/auth_session.h"
#include "cloud/await_task.h"
#include "cloud/cloud_config.h"
#include "cloud/cloud_functions.h"
#include "cloud/cloud_test_support.h"
#include "cloud/document_cache.h"
#include "cloud/document_client.h"
#include "cloud/firestore_sync_service.h"
#include "cloud/http_transport.h"
#include "cloud/memory_secret_store.h"
#include "core/clock.h"
#include "core/time_text.h"
#include "e2e/tcp_proxy.h"
#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/planner_environment.h"
#include "planner/recurring_service.h"
#include "planner/storage_service.h"
#include "planner/todo_category_service.h"
#include "planner/todo_quest_local_store.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"
#include "state/account_data_reset_service.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/pc_device_revocation_watcher.h"
#include "state/pc_link_handlers.h"
#include "state/sync_coordinator.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan::e2e {

using Json = nlohmann::ordered_json;

using testing::env;

// The emulators' configuration, Functions included (linking needs it), or nothing.
inline std::optional<CloudConfig> emulatorConfig() {
    auto config = testing::emulatorConfig();
    if (!config || config->functionsEmulatorHost.isEmpty())
        return std::nullopt;
    return config;
}

// One QCoreApplication for the suite.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "lumaplan-e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs a task to its end in a nested event loop and passes its failure on.
template <class T>
T await(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
}

// Lets queued events (change notices, finished replies) run.
inline void pumpEvents() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Waits in the event loop until `done` holds or `limitMs` of real time have passed.
inline bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    limit.start(limitMs);
    if (!done())
        loop.exec();
    return done();
}

// What the wire carried for one device.
struct WireCounters {
    int requests = 0;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;
    int commits = 0;
    int patches = 0;
};

// The device's HTTP layer with a fault plan: after `passBeforeFault` more requests, the next request
// either finds the emulators stopped (the proxies are cut before it goes out) or loses its reply (it
// reaches the emulator, its answer is dropped, and the proxies are cut after it).
class FaultyTransport : public HttpTransport {
public:
    enum class Fault { None, Stop, DropReply };

    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        ++counters.requests;
        counters.bytesSent += request.body.size() + request.url.toEncoded().size();
        if (request.url.path().endsWith(":commit"))
            ++counters.commits;
        if (request.method == "PATCH")
            ++counters.patches;
        if (m_fault != Fault::None && m_countdown-- == 0) {
            const Fault fault = m_fault;
            m_fault = Fault::None;
            if (fault == Fault::Stop) {
                if (onStop)
                    onStop();
            } else if (onDropReply) {
                m_dropping = true;
                onDropReply(true);
            }
        }
        HttpResponse response = co_await HttpTransport::send(std::move(request));
        counters.bytesReceived += response.body.size();
        if (m_dropping && onDropReply) {
            m_dropping = false;
            onDropReply(false);
        }
        co_return response;
    }

    void planFault(Fault fault, int passBefore) {
        m_fault = fault;
        m_countdown = passBefore;
    }
    void clearFault() {
        m_fault = Fault::None;
        m_dropping = false;
    }

    WireCounters counters;
    std::function<void()> onStop;
    std::function<void(bool)> onDropReply;

private:
    Fault m_fault = Fault::None;
    int m_countdown = 0;
    bool m_dropping = false;
};

// Calls to the emulators as an operator: the operator CLI, and Firestore with rules bypassed.
class Operator {
public:
    explicit Operator(CloudConfig config) : m_config(std::move(config)) {}

    Json cli(const std::vector<std::string>& arguments) {
        testing::TempDir scratch;
        std::map<std::string, std::string> vars = {
            {"FIREBASE_AUTH_EMULATOR_HOST", m_config.authEmulatorHost.toStdString()},
            {"FIRESTORE_EMULATOR_HOST", m_config.firestoreEmulatorHost.toStdString()},
            {"LUMAPLAN_PROJECT_ID", m_config.projectId.toStdString()}};
        const auto result =
            test::runProgram(LUMAPLAN_ADMIN_CLI, arguments, scratch.path(), vars, scratch.path());
        if (result.status != 0)
            throw std::runtime_error("lumaplan-admin failed (" + std::to_string(result.status) +
                                     "): " + result.err);
        return Json::parse(result.out);
    }
    // A fresh account of this test's own.
    std::string addUser() {
        const std::string email = "e2e-" +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces).left(12).toStdString() +
                                  "@example.com";
        return cli({"users", "add", "--email", email}).at("uid").get<std::string>();
    }
    std::string issueLinkKey(const std::string& uid) {
        return cli({"link-key", "issue", "--uid", uid}).at("key").get<std::string>();
    }

    HttpResponse send(const QByteArray& method, const std::string& path, QByteArray body = {}) {
        HttpRequest request{method,
                            QUrl(m_config.firestoreDocumentsUrl() + "/" + QString::fromStdString(path)),
                            {{"Authorization", "Bearer owner"}, {"Content-Type", "application/json"}},
                            std::move(body)};
        return await(m_transport.send(std::move(request)));
    }
    bool exists(const std::string& path) { return send("GET", path).status == 200; }
    void remove(const std::string& path) { send("DELETE", path); }
    // Writes a document's raw fields (Firestore wire form), replacing it.
    void put(const std::string& path, const nlohmann::json& fields) {
        send("PATCH", path, QByteArray::fromStdString(nlohmann::json{{"fields", fields}}.dump()));
    }
    int count(const std::string& collection) {
        const auto response = send("GET", collection + "?pageSize=5000");
        const auto json = nlohmann::json::parse(response.body.toStdString(), nullptr, false);
        return json.is_object() && json.contains("documents") ? static_cast<int>(json["documents"].size())
                                                              : 0;
    }

private:
    CloudConfig m_config;
    HttpTransport m_transport;
};

// A device's own clock: the test's clock moved by a fixed offset (a computer whose clock is wrong).
class OffsetClock final : public Clock {
public:
    OffsetClock(const Clock& base, std::int64_t offsetMicros) : m_base(base), m_offset(offsetMicros) {}
    std::int64_t nowMicroseconds() const override { return m_base.nowMicroseconds() + m_offset; }

private:
    const Clock& m_base;
    std::int64_t m_offset;
};

// One installation of the planner: its own preferences file and box folder, its own cloud client
// (behind its own proxies), and the sync, reset, link and revocation machinery over them.
class Device {
public:
    // `clockOffsetMicros` sets the device's clock that far from the test's clock.
    Device(std::string name, const CloudConfig& emulators, FakeClock& clock,
           std::int64_t clockOffsetMicros = 0)
        : name(std::move(name)),
          m_ownClock(clock, clockOffsetMicros),
          m_prefs(m_dir / "preferences.json"),
          m_notifier([](std::function<void()> task) {
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
          }),
          m_auth(host(emulators.authEmulatorHost), port(emulators.authEmulatorHost)),
          m_firestore(host(emulators.firestoreEmulatorHost), port(emulators.firestoreEmulatorHost)),
          m_functions(host(emulators.functionsEmulatorHost), port(emulators.functionsEmulatorHost)),
          m_config(proxied(emulators)),
          session(m_config, transport, m_secrets, m_ownClock),
          m_cache(":memory:"),
          documents(session, transport, m_cache),
          remote(documents),
          functions(transport, session),
          env{&m_boxes, &m_prefs, &m_notifier, &m_ownClock},
          sync(session, remote, env),
          identity(env),
          links(functions, session),
          reset(session, remote, env),
          watcher(session, documents, identity),
          handlers(session, links, identity, sync, reset),
          todos(env),
          categories(env),
          memos(env),
          storage(env),
          holidays(env),
          recurring(env),
          xpStore(env),
          questStore(env) {
        m_boxes.setCurrentFolder((m_dir / "boxes").string());
        m_boxes.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
        transport.onStop = [this] { stopEmulators(); };
        transport.onDropReply = [this](bool dropping) {
            m_auth.setDropReplies(dropping);
            m_firestore.setDropReplies(dropping);
            m_functions.setDropReplies(dropping);
            if (!dropping)
                stopEmulators();
        };
    }

    // Makes this device the one whose account names the local scope (the scope is process-wide; all
    // devices of a test share one account, so this only matters before they are linked).
    void activate() {
        LocalScope::setAccountSource([this]() -> std::optional<AccountInfo> {
            const auto& user = session.currentUser();
            if (!user || user->isLocalGuest)
                return std::nullopt;
            return AccountInfo{user->uid, user->isAnonymous};
        });
    }

    void stopEmulators() {
        m_auth.cut();
        m_firestore.cut();
        m_functions.cut();
    }
    void startEmulators() {
        m_auth.resume();
        m_firestore.resume();
        m_functions.resume();
    }

    QVariantMap link(const std::string& key) {
        activate();
        return await(handlers.pcLinkWithSecret(QString::fromStdString(key),
                                               QStringLiteral("e2e ") + QString::fromStdString(name)));
    }
    bool syncNow() {
        activate();
        const bool ok = await(sync.syncAll());
        pumpEvents();
        return ok;
    }
    // Opens the boxes of the holiday and recurring stores for the current scope.
    void initStores() {
        activate();
        holidays.init();
        recurring.init();
    }
    std::string uid() const { return session.currentUser() ? session.currentUser()->uid : std::string(); }
    std::string devicePath() { return "users/" + uid() + "/devices/" + identity.getDeviceId(); }

    const std::string name;

private:
    OffsetClock m_ownClock;

    static QString host(const QString& hostPort) { return hostPort.section(':', 0, 0); }
    static quint16 port(const QString& hostPort) { return hostPort.section(':', 1, 1).toUShort(); }
    CloudConfig proxied(const CloudConfig& emulators) const {
        CloudConfig config = emulators;
        config.authEmulatorHost = QStringLiteral("127.0.0.1:%1").arg(m_auth.port());
        config.firestoreEmulatorHost = QStringLiteral("127.0.0.1:%1").arg(m_firestore.port());
        config.functionsEmulatorHost = QStringLiteral("127.0.0.1:%1").arg(m_functions.port());
        return config;
    }

    testing::TempDir m_dir;
    Preferences m_prefs;
    BoxStore m_boxes;
    LocalChangeNotifier m_notifier;
    TcpProxy m_auth;
    TcpProxy m_firestore;
    TcpProxy m_functions;
    CloudConfig m_config;
    MemorySecretStore m_secrets;

public:
    FaultyTransport transport;
    AuthSession session;

private:
    DocumentCache m_cache;

public:
    DocumentClient documents;
    FirestoreSyncService remote;
    CloudFunctions functions;
    PlannerEnvironment env;
    SyncCoordinator sync;
    DeviceIdentityService identity;
    DeviceLinkService links;
    AccountDataResetService reset;
    PcDeviceRevocationWatcher watcher;
    PcLinkHandlers handlers;

    TodoService todos;
    TodoCategoryService categories;
    CalendarMemoStore memos;
    StorageService storage;
    HolidayService holidays;
    RecurringService recurring;
    TodoQuestLocalStore xpStore;
    WeeklyQuestLocalStore questStore;
};

// The world the devices share: the emulators, the operator, and one clock (also the process
// default, which new records read), set to the real time so that the server's reset marks and the
// devices' times are comparable.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        const auto config = emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-e2e.sh)";
        m_emulators = *config;
        m_clock.set(SystemClock().now());
        setDefaultClock(&m_clock);
        AppFolders::setDocuments(std::nullopt);
        m_operator = std::make_unique<Operator>(m_emulators);
    }
    void TearDown() override {
        m_devices.clear();
        pumpEvents();
        LocalScope::setAccountSource({});
        setDefaultClock(nullptr);
    }

    Device& addDevice(const std::string& name, std::int64_t clockOffsetMicros = 0) {
        m_devices.push_back(std::make_unique<Device>(name, m_emulators, m_clock, clockOffsetMicros));
        return *m_devices.back();
    }
    // Past the 5-second guard between two syncs of a device.
    void tick(std::int64_t seconds = 6) { m_clock.advanceMicroseconds(seconds * 1'000'000); }

    // A fresh account with every given device linked to it by a key from the operator CLI.
    std::string linkAll(const std::vector<Device*>& devices) {
        const std::string uid = m_operator->addUser();
        for (Device* device : devices) {
            const QVariantMap answer = device->link(m_operator->issueLinkKey(uid));
            if (!answer.value("ok").toBool())
                throw std::runtime_error("link failed: " + answer.value("message").toString().toStdString());
            tick();
        }
        return uid;
    }

    CloudConfig m_emulators;
    FakeClock m_clock;
    std::unique_ptr<Operator> m_operator;
    std::vector<std::unique_ptr<Device>> m_devices;
};

}  // namespace lumaplan::e2e
