#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "await.h"
#include "cloud/auth_session.h"
#include "cloud/cloud_config.h"
#include "cloud/document_cache.h"
#include "cloud/document_client.h"
#include "cloud/http_transport.h"
#include "cloud/memory_secret_store.h"
#include "core/clock.h"

namespace lumaplan::testing {

inline std::optional<QString> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The emulators' configuration from the harness's environment, or nothing when it is not set.
inline std::optional<CloudConfig> emulatorConfig() {
    CloudConfig config = CloudConfig::load("/nonexistent", env);
    if (config.authEmulatorHost.isEmpty() || config.firestoreEmulatorHost.isEmpty() ||
        config.projectId.isEmpty())
        return std::nullopt;
    return config;
}

// A config whose every endpoint is a server on 127.0.0.1 (a fake server, or a closed port).
inline CloudConfig localConfig(const QString& hostPort) {
    CloudConfig config;
    config.projectId = QStringLiteral("demo-lumaplan");
    config.authEmulatorHost = hostPort;
    config.firestoreEmulatorHost = hostPort;
    config.functionsEmulatorHost = hostPort;
    return config;
}

// A port on 127.0.0.1 where nothing listens.
inline QString closedHostPort() {
    return QStringLiteral("127.0.0.1:1");
}

// An unsigned custom token for `uid`, as firebase-admin mints them in emulator mode; the Auth emulator
// accepts it for signInWithCustomToken.
inline std::string customToken(const std::string& uid) {
    const auto encode = [](const std::string& text) {
        return QByteArray::fromStdString(text)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            .toStdString();
    };
    const nlohmann::json claims = {
        {"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
        {"iat", 1700000000},
        {"exp", 1700003600},
        {"iss", "test@demo-lumaplan.iam.gserviceaccount.com"},
        {"sub", "test@demo-lumaplan.iam.gserviceaccount.com"},
        {"uid", uid}};
    return encode(R"({"alg":"none","typ":"JWT"})") + "." + encode(claims.dump()) + ".";
}

// A text no other test run shares: the emulators are shared by everyone on the machine and are never
// wiped, so identities a test fixes (custom-token uids, Google subjects) carry it.
inline std::string uniqueTag() {
    return QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString();
}

// Direct calls to the emulators as an administrator (rules bypassed), for arranging and checking.
// The emulators are shared: tests work below their own users and never wipe a whole database.
class EmulatorAdmin {
public:
    explicit EmulatorAdmin(CloudConfig config) : m_config(std::move(config)) {}

    // The document's Firestore wire form, or null when it does not exist.
    nlohmann::json document(const std::string& path) {
        const auto response =
            send("GET", m_config.firestoreDocumentsUrl() + "/" + QString::fromStdString(path));
        if (response.status != 200)
            return nullptr;
        return nlohmann::json::parse(response.body.toStdString());
    }
    // Follows the pages: the emulator answers at most a few hundred documents per page.
    int countDocuments(const std::string& collectionPath) {
        int count = 0;
        std::string token;
        do {
            QString url = m_config.firestoreDocumentsUrl() + "/" + QString::fromStdString(collectionPath) +
                          "?pageSize=300";
            if (!token.empty())
                url += "&pageToken=" + QUrl::toPercentEncoding(QString::fromStdString(token));
            const auto response = send("GET", url);
            const auto json = nlohmann::json::parse(response.body.toStdString(), nullptr, false);
            if (!json.is_object())
                break;
            if (json.contains("documents"))
                count += static_cast<int>(json["documents"].size());
            token = json.value("nextPageToken", std::string());
        } while (!token.empty());
        return count;
    }
    // Writes a document's raw fields (Firestore wire form).
    void putDocument(const std::string& path, const nlohmann::json& fields) {
        send("PATCH", m_config.firestoreDocumentsUrl() + "/" + QString::fromStdString(path),
             QByteArray::fromStdString(nlohmann::json{{"fields", fields}}.dump()));
    }
    void commit(const nlohmann::json& writes) {
        send("POST", m_config.firestoreDocumentsUrl() + ":commit",
             QByteArray::fromStdString(nlohmann::json{{"writes", writes}}.dump()));
    }

    HttpResponse send(const QByteArray& method, const QString& url, QByteArray body = {}) {
        HttpRequest request{method,
                            QUrl(url),
                            {{"Authorization", "Bearer owner"}, {"Content-Type", "application/json"}},
                            std::move(body)};
        return testing::await(m_transport.send(std::move(request)));
    }

private:
    CloudConfig m_config;
    HttpTransport m_transport;
};

// A transport that records what it sends and can be cut off: while offline, every request goes to a
// port where nothing listens, so it fails as a stopped server does.
class RecordingTransport : public HttpTransport {
public:
    using HttpTransport::HttpTransport;

    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        sent.push_back(request);
        if (offline)
            request.url.setPort(1);
        co_return co_await HttpTransport::send(std::move(request));
    }
    int count(const QByteArray& method, const QString& urlPart) const {
        int n = 0;
        for (const auto& r : sent)
            if (r.method == method && r.url.toString().contains(urlPart))
                ++n;
        return n;
    }

    std::vector<HttpRequest> sent;
    bool offline = false;
};

// One client stack (transport, secrets in memory, a fake clock, session, cache in memory, documents).
struct CloudStack {
    explicit CloudStack(CloudConfig config)
        : clock(DateTime::utc(2030, 1, 1)),
          session(std::move(config), transport, secrets, clock),
          cache(":memory:"),
          documents(session, transport, cache) {}

    RecordingTransport transport;
    MemorySecretStore secrets;
    FakeClock clock;
    AuthSession session;
    DocumentCache cache;
    DocumentClient documents;
};

#define LUMAPLAN_REQUIRE_EMULATORS(config)                                   \
    const auto config##Maybe = ::lumaplan::testing::emulatorConfig();        \
    if (!config##Maybe)                                                      \
        GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)"; \
    const ::lumaplan::CloudConfig config = *config##Maybe

}  // namespace lumaplan::testing
