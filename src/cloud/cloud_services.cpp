/*
 * Builds the cloud stack in dependency order and keeps one process-wide instance of it. The
 * constructor fills in whatever Options leaves empty (default clock, a keychain secret store named
 * after the project, the desktop Google sign-in, the SQLite cache file), then wires session,
 * cache, document client and callables over one shared transport. The higher services are created
 * lazily on first request and hold references into that stack, so they live only as long as the
 * CloudServices that made them.
 */
#include "cloud/cloud_services.h"

#include "cloud/auth_service.h"
#include "cloud/calendar_share_service.h"
#include "cloud/firestore_sync_service.h"
#include "cloud/google_desktop_sign_in.h"
#include "cloud/keychain_secret_store.h"
#include "cloud/ui_prefs_service.h"
#include "cloud/user_profile_service.h"
#include "storage/app_folders.h"

namespace lumaplan {

namespace {

// The holder is a function-local static, so it exists before first use; setInstance destroys the
// previous stack, so references taken from it must not outlive that call.
std::unique_ptr<CloudServices>& current() {
    static std::unique_ptr<CloudServices> services;
    return services;
}

}  // namespace

CloudServices::CloudServices(CloudConfig config) : CloudServices(std::move(config), Options{}) {}

CloudServices::CloudServices(CloudConfig config, Options options) {
    // options.clock is borrowed, not owned: the clock must outlive this object, since the session
    // and the share service keep references to it.
    const Clock& clock = options.clock ? *options.clock : defaultClock();
    m_clock = &clock;
    m_transport = std::make_unique<HttpTransport>();
    m_secrets = std::move(options.secrets);
    if (!m_secrets) {
        // An empty project id still gets a store name, "cloud-session-none", so setups without a
        // project share one secret entry.
        const QString project = config.projectId.isEmpty() ? QStringLiteral("none") : config.projectId;
        m_secrets = std::make_unique<KeychainSecretStore>(
            QStringLiteral("cloud-session-") + project,
            AppFolders::applicationSupport() / ("cloud-session-" + project.toStdString() + ".secret"));
    }
    m_google = std::move(options.google);
    if (!m_google)
        m_google = std::make_unique<GoogleDesktopSignIn>(config, *m_transport);
    std::filesystem::path cacheFile = options.cacheFile;
    if (cacheFile.empty())
        cacheFile = AppFolders::applicationSupport() / "cloud-cache.sqlite";
    // `config` is moved into the session, which is its only holder from here on; config() reads it
    // back from there.
    m_session = std::make_unique<AuthSession>(std::move(config), *m_transport, *m_secrets, clock);
    m_cache = std::make_unique<DocumentCache>(cacheFile);
    m_documents = std::make_unique<DocumentClient>(*m_session, *m_transport, *m_cache);
    m_functions = std::make_unique<CloudFunctions>(*m_transport, *m_session);
}

CloudServices::~CloudServices() = default;

CloudServices& CloudServices::instance() {
    auto& services = current();
    if (!services)
        services = std::make_unique<CloudServices>(CloudConfig::loadDefault());
    return *services;
}

void CloudServices::setInstance(std::unique_ptr<CloudServices> services) {
    current() = std::move(services);
}

UserProfileService& CloudServices::userProfileService() {
    if (!m_profiles)
        m_profiles = std::make_unique<UserProfileService>(*m_documents);
    return *m_profiles;
}

AuthService& CloudServices::authService() {
    // Asking for the auth service also creates the profile service it depends on.
    if (!m_auth)
        m_auth = std::make_unique<AuthService>(*m_session, userProfileService(), *m_google);
    return *m_auth;
}

FirestoreSyncService& CloudServices::firestoreSyncService() {
    if (!m_sync)
        m_sync = std::make_unique<FirestoreSyncService>(*m_documents);
    return *m_sync;
}

UiPrefsService& CloudServices::uiPrefsService() {
    if (!m_uiPrefs)
        m_uiPrefs = std::make_unique<UiPrefsService>(*m_documents);
    return *m_uiPrefs;
}

CalendarShareService& CloudServices::calendarShareService() {
    if (!m_share)
        m_share = std::make_unique<CalendarShareService>(*m_session, *m_documents, *m_functions, *m_clock);
    return *m_share;
}

}  // namespace lumaplan
