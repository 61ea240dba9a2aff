#pragma once

#include <filesystem>
#include <memory>

#include "cloud/auth_session.h"
#include "cloud/cloud_config.h"
#include "cloud/cloud_functions.h"
#include "cloud/document_cache.h"
#include "cloud/document_client.h"
#include "cloud/google_sign_in.h"
#include "cloud/http_transport.h"
#include "cloud/secret_store.h"
#include "core/clock.h"

namespace lumaplan {

class AuthService;
class UserProfileService;
class FirestoreSyncService;
class UiPrefsService;
class CalendarShareService;

// The process's cloud client: one transport, session, document cache and client, callables, and the
// services built on them. The services' instance() accessors reach their single instance through
// here, so tests and the command-line tool install a whole stack (another config, an in-memory
// secret store, a fake clock) with setInstance().
class CloudServices {
public:
    struct Options {
        // Where the session secret is kept; the OS keychain (with the owner-only file) when empty.
        std::unique_ptr<SecretStore> secrets;
        // The offline document cache; ":memory:" keeps it in memory. Empty: cloud-cache.sqlite beside
        // the preferences file.
        std::filesystem::path cacheFile;
        // The Google account chooser; the desktop browser flow when empty.
        std::unique_ptr<GoogleSignIn> google;
        const Clock* clock = nullptr;
    };

    explicit CloudServices(CloudConfig config);
    CloudServices(CloudConfig config, Options options);
    ~CloudServices();
    CloudServices(const CloudServices&) = delete;
    CloudServices& operator=(const CloudServices&) = delete;

    // Created on first use from CloudConfig::loadDefault().
    static CloudServices& instance();
    // Replaces the process's stack (nullptr: the next instance() creates the default again).
    static void setInstance(std::unique_ptr<CloudServices> services);

    const CloudConfig& config() const { return m_session->config(); }
    HttpTransport& transport() { return *m_transport; }
    AuthSession& session() { return *m_session; }
    DocumentCache& cache() { return *m_cache; }
    DocumentClient& documents() { return *m_documents; }
    CloudFunctions& functions() { return *m_functions; }
    GoogleSignIn& google() { return *m_google; }

    AuthService& authService();
    UserProfileService& userProfileService();
    FirestoreSyncService& firestoreSyncService();
    UiPrefsService& uiPrefsService();
    CalendarShareService& calendarShareService();

private:
    std::unique_ptr<HttpTransport> m_transport;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<AuthSession> m_session;
    std::unique_ptr<DocumentCache> m_cache;
    std::unique_ptr<DocumentClient> m_documents;
    std::unique_ptr<CloudFunctions> m_functions;
    std::unique_ptr<GoogleSignIn> m_google;
    std::unique_ptr<UserProfileService> m_profiles;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<FirestoreSyncService> m_sync;
    std::unique_ptr<UiPrefsService> m_uiPrefs;
    std::unique_ptr<CalendarShareService> m_share;
    const Clock* m_clock;
};

}  // namespace lumaplan
