/*
 * Builds the cloud settings from a JSON file and the environment, then turns them into the
 * endpoint URLs the rest of the client calls. load() fills the fields from cloud.json first and
 * lets non-blank environment values replace a few of them; the emulator hosts come only from the
 * environment. The URL builders only read those fields: each emulator host, when set, swaps the
 * HTTPS production host for plain HTTP to that host, keeping the production host name as a path
 * prefix for the auth endpoints.
 */
#include "cloud/cloud_config.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <cstdlib>

#include "storage/app_folders.h"

namespace lumaplan {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so an absent
// field and a blank one look alike; surrounding whitespace is trimmed.
QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString().trimmed();
}

}  // namespace

CloudConfig CloudConfig::load(const std::filesystem::path& folder, const Environment& environment) {
    CloudConfig config;
    QFile file(QString::fromStdString((folder / kFileName).string()));
    // A file that does not open leaves every field empty; no error is raised.
    if (file.open(QIODevice::ReadOnly)) {
        // Text that is not JSON, or JSON whose root is not an object, gives an empty object, so
        // all nine fields stay empty.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        config.apiKey = text(object, "apiKey");
        config.appId = text(object, "appId");
        config.messagingSenderId = text(object, "messagingSenderId");
        config.projectId = text(object, "projectId");
        config.authDomain = text(object, "authDomain");
        config.storageBucket = text(object, "storageBucket");
        config.measurementId = text(object, "measurementId");
        config.googleOAuthClientId = text(object, "googleOAuthClientId");
        config.googleOAuthClientSecret = text(object, "googleOAuthClientSecret");
    }
    // Replaces `target` only with a non-blank, trimmed value; a null environment function, or an
    // unset or blank variable, keeps what cloud.json gave. Example: LUMAPLAN_API_KEY set to "  "
    // leaves the file's apiKey in place.
    const auto take = [&](const char* name, QString& target) {
        if (!environment)
            return;
        if (const auto value = environment(name); value && !value->trimmed().isEmpty())
            target = value->trimmed();
    };
    take("LUMAPLAN_PROJECT_ID", config.projectId);
    take("LUMAPLAN_API_KEY", config.apiKey);
    // The emulator hosts have no key in the file, so they stay empty unless these variables are
    // set.
    take("FIREBASE_AUTH_EMULATOR_HOST", config.authEmulatorHost);
    take("FIRESTORE_EMULATOR_HOST", config.firestoreEmulatorHost);
    take("LUMAPLAN_FUNCTIONS_EMULATOR_HOST", config.functionsEmulatorHost);
    return config;
}

CloudConfig CloudConfig::loadDefault() {
    // std::getenv gives null for an unset variable; it maps to nullopt so take() keeps the file's
    // value.
    return load(AppFolders::applicationSupport(), [](const char* name) -> std::optional<QString> {
        const char* value = std::getenv(name);
        if (value == nullptr)
            return std::nullopt;
        return QString::fromUtf8(value);
    });
}

bool CloudConfig::isConfigured() const {
    // Example: projectId "p" with no apiKey counts as configured only when authEmulatorHost is
    // set.
    return !projectId.isEmpty() && (!apiKey.isEmpty() || usesAuthEmulator());
}

QString CloudConfig::keyOrPlaceholder() const {
    // The auth emulator wants some key and accepts any.
    return apiKey.isEmpty() ? QStringLiteral("emulator-key") : apiKey;
}

QUrl CloudConfig::identityToolkitUrl(const QString& method) const {
    const QString base =
        usesAuthEmulator() ? QStringLiteral("http://%1/identitytoolkit.googleapis.com").arg(authEmulatorHost)
                           : QStringLiteral("https://identitytoolkit.googleapis.com");
    QUrl url(base + QStringLiteral("/v1/accounts:") + method);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), keyOrPlaceholder());
    url.setQuery(query);
    return url;
}

QUrl CloudConfig::secureTokenUrl() const {
    const QString base = usesAuthEmulator()
                             ? QStringLiteral("http://%1/securetoken.googleapis.com").arg(authEmulatorHost)
                             : QStringLiteral("https://securetoken.googleapis.com");
    QUrl url(base + QStringLiteral("/v1/token"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), keyOrPlaceholder());
    url.setQuery(query);
    return url;
}

QString CloudConfig::firestoreDocumentsName() const {
    return QStringLiteral("projects/%1/databases/(default)/documents").arg(projectId);
}

QString CloudConfig::firestoreDocumentsUrl() const {
    const QString base = firestoreEmulatorHost.isEmpty()
                             ? QStringLiteral("https://firestore.googleapis.com")
                             : QStringLiteral("http://%1").arg(firestoreEmulatorHost);
    return base + QStringLiteral("/v1/") + firestoreDocumentsName();
}

QUrl CloudConfig::callableUrl(const QString& name) const {
    // The emulator form puts project and region in the path; production puts the project into the
    // host name. Both use the region us-central1.
    if (!functionsEmulatorHost.isEmpty())
        return QUrl(
            QStringLiteral("http://%1/%2/us-central1/%3").arg(functionsEmulatorHost, projectId, name));
    return QUrl(QStringLiteral("https://us-central1-%1.cloudfunctions.net/%2").arg(projectId, name));
}

}  // namespace lumaplan
