#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>

namespace lumaplan {

// Where the cloud lives: the client options of the Firebase project, the desktop Google OAuth client
// and, for local runs and tests, the emulator hosts.
//
// Sources, later ones winning:
//   1. "cloud.json" beside the preferences file (a JSON object with the keys below);
//   2. LUMAPLAN_PROJECT_ID and LUMAPLAN_API_KEY;
//   3. FIREBASE_AUTH_EMULATOR_HOST, FIRESTORE_EMULATOR_HOST, LUMAPLAN_FUNCTIONS_EMULATOR_HOST
//      ("host:port"; plain HTTP with the production host as a path prefix, as the emulators expect).
// Nothing configured (no project id) means guest only: the planner works fully offline.
class CloudConfig {
public:
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
    // The desktop OAuth client of the project ("Desktop app" type). Its secret ships with the app and
    // is not confidential by Google's own rules for installed applications.
    QString googleOAuthClientId;
    QString googleOAuthClientSecret;

    QString authEmulatorHost;
    QString firestoreEmulatorHost;
    QString functionsEmulatorHost;

    using Environment = std::function<std::optional<QString>(const char* name)>;

    // Reads cloud.json in `folder` (a missing or unreadable file counts as empty) and the environment.
    static CloudConfig load(const std::filesystem::path& folder, const Environment& environment);
    // load() over AppFolders::applicationSupport() and the process environment.
    static CloudConfig loadDefault();
    static constexpr const char* kFileName = "cloud.json";

    // A project id and either an API key or the auth emulator: accounts and documents can be used.
    bool isConfigured() const;
    bool usesAuthEmulator() const { return !authEmulatorHost.isEmpty(); }

    // https://identitytoolkit.googleapis.com/v1/accounts:METHOD?key=KEY (or the emulator form).
    QUrl identityToolkitUrl(const QString& method) const;
    // https://securetoken.googleapis.com/v1/token?key=KEY (or the emulator form).
    QUrl secureTokenUrl() const;
    // …/v1/projects/P/databases/(default)/documents, without a trailing slash.
    QString firestoreDocumentsUrl() const;
    // projects/P/databases/(default)/documents: the prefix of document names in bodies.
    QString firestoreDocumentsName() const;
    // https://us-central1-P.cloudfunctions.net/NAME (or http://HOST/P/us-central1/NAME).
    QUrl callableUrl(const QString& name) const;

private:
    QString keyOrPlaceholder() const;
};

}  // namespace lumaplan
