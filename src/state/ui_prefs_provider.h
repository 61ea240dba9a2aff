#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/auth_user.h"
#include "cloud/document_watch.h"
#include "cloud/ui_prefs_service.h"
#include "core/clock.h"
#include "planner/ui_prefs.h"
#include "planner/ui_prefs_cache.h"

namespace lumaplan {

// The interface preferences the screens read and listen to (font, theme preset, text scale,
// language), bound to the signed-in user.
//
// A signed-in user who is not anonymous has a user id; the preferences then come from the cloud
// document users/UID/prefs/ui, which always replaces the local copy (update times are not compared),
// and the document is watched while bound. Anyone else (nobody, a guest, a local guest) has no user
// id and uses the local copy under the scope "local" only, never the cloud.
//
// The local copy lives in the preferences store under "ui_prefs__" + scope (UiPrefsCache), the scope
// being the user id or "local". changed() is emitted after every change of the preferences or of the
// binding. Cloud failures while binding are logged and end the binding where it got to; a cloud write
// that fails in a setter reaches the caller after the local copy is saved.
//
// Calls made while a binding is in progress may be replaced by the record the binding fetches. A newer
// setUser() supersedes an older one still running. UI thread only; the service and the clock are
// borrowed and must outlive the provider.
class UiPrefsProvider : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Where the local copy lives (the process's preferences store by default).
        UiPrefsCache cache = UiPrefsCache();
        // The clock of the update times; the process's clock when null.
        const Clock* clock = nullptr;
        // How often the bound cloud document is polled.
        std::chrono::milliseconds watchInterval = UiPrefsService::kWatchInterval;
    };

    // `service` is the cloud document's service (UiPrefsService::instance() when null).
    explicit UiPrefsProvider(UiPrefsService* service = nullptr, QObject* parent = nullptr);
    UiPrefsProvider(UiPrefsService* service, Options options, QObject* parent = nullptr);
    ~UiPrefsProvider() override;

    const UiPrefs& prefs() const { return m_prefs; }
    const std::optional<std::string>& userId() const { return m_userId; }
    const std::string& scope() const { return m_scope; }

    // Binds to the signed-in user, or to nobody.
    QCoro::Task<> setUser(std::optional<AuthUser> user);

    // One preference, kept locally and (for a bound user) in the cloud. Texts are trimmed; the text
    // scale is clamped to [kMinTextScale, kMaxTextScale].
    QCoro::Task<> setFontFamily(std::string fontFamily);
    QCoro::Task<> setThemePresetId(std::string presetId);
    QCoro::Task<> setTextScale(double scale);
    QCoro::Task<> setLocaleTag(std::string localeTag);
    // The same, kept locally only (the settings window's pages; the main window writes the cloud).
    void setFontFamilyLocal(std::string fontFamily);
    void setThemePresetIdLocal(std::string presetId);
    void setTextScaleLocal(double scale);

    // Reads the local copy of the current scope again; nothing changes when there is none.
    void reloadFromCache();

    static constexpr double kMinTextScale = 0.85;
    static constexpr double kMaxTextScale = 1.25;
    static constexpr const char* kLocalScope = "local";
    // A number within the range; a value that is not a number gives 1.0.
    static double clampTextScale(double scale);

signals:
    void changed();

private:
    // The current record with one change, updated now; made current and announced.
    UiPrefs _apply(const std::function<void(UiPrefs&)>& change);
    void _saveLocal(const UiPrefs& prefs);
    // Writes the record to the bound user's cloud document; nothing without a user id.
    QCoro::Task<> _saveCloud(UiPrefs prefs);
    void _onCloudRecord(std::uint64_t binding, const std::optional<UiPrefs>& record);

    UiPrefsService* m_service;
    UiPrefsCache m_cache;
    const Clock& m_clock;
    std::chrono::milliseconds m_watchInterval;

    std::optional<std::string> m_userId;
    std::string m_scope = kLocalScope;
    bool m_bound = false;
    UiPrefs m_prefs = UiPrefs::defaults();
    std::unique_ptr<DocumentWatch> m_watch;
    // The bound user's cloud record as last seen (its JSON text; empty when there is no document).
    std::string m_lastCloud;
    // Counts bindings, so that the work of a superseded one stops.
    std::uint64_t m_binding = 0;
};

}  // namespace lumaplan
