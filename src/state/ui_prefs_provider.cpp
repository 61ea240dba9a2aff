/*
 * Holds the interface preferences for the bound scope. setUser shows the local copy at once; for a
 * user id it then fetches the cloud record, saves it locally and starts a watch that feeds
 * _onCloudRecord. Every setter builds the new record through _apply, saves the local copy, and the
 * cloud variants also upsert it. m_binding counts bindings, so an await or watch callback left
 * over from an older binding sees a different count and stops.
 */
#include "state/ui_prefs_provider.h"

#include <QPointer>
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace lumaplan {

namespace {

// Uses QString's notion of whitespace, so leading and trailing Unicode spaces are removed too.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

UiPrefsProvider::UiPrefsProvider(UiPrefsService* service, QObject* parent)
    : UiPrefsProvider(service, Options(), parent) {}

UiPrefsProvider::UiPrefsProvider(UiPrefsService* service, Options options, QObject* parent)
    : QObject(parent),
      m_service(service ? service : &UiPrefsService::instance()),
      m_cache(std::move(options.cache)),
      m_clock(options.clock ? *options.clock : defaultClock()),
      m_watchInterval(options.watchInterval) {}

UiPrefsProvider::~UiPrefsProvider() = default;

double UiPrefsProvider::clampTextScale(double scale) {
    // NaN and ±infinity give 1.0; finite values are clamped, e.g. 2.0 gives 1.25 and 0.5 gives
    // 0.85.
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, kMinTextScale, kMaxTextScale);
}

QCoro::Task<> UiPrefsProvider::setUser(std::optional<AuthUser> user) {
    std::optional<std::string> userId;
    // Anonymous users, local guests and an empty uid all end up with no user id and the "local"
    // scope.
    if (user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty())
        userId = user->uid;
    const std::string scope = userId.value_or(kLocalScope);
    // The first binding always loads: a provider starts with the guest's id and scope, and the guest's
    // saved choices would otherwise never be read.
    if (m_bound && userId == m_userId && scope == m_scope)
        co_return;
    m_bound = true;

    // The previous user's document is no longer watched; a poll still running delivers nothing.
    m_watch.reset();
    // Taken before the first await; every later step compares against it to notice a newer
    // setUser.
    const std::uint64_t binding = ++m_binding;
    m_userId = userId;
    m_scope = scope;
    emit changed();

    // The provider may be destroyed while the fetch is awaited; the QPointer turns null then.
    QPointer<UiPrefsProvider> self(this);
    try {
        // The local copy is made current first, so screens need not wait for the cloud.
        m_prefs = m_cache.load(scope).value_or(UiPrefs::defaults());
        emit changed();
        if (!userId) {
            emit changed();
            co_return;
        }
        const std::optional<UiPrefs> fetched = co_await m_service->fetch<UiPrefs>(*userId);
        // A destroyed or superseded provider leaves its state alone.
        if (!self || binding != m_binding)
            co_return;
        m_prefs = fetched.value_or(UiPrefs::defaults());
        // Empty when there is no document, which matches the watch reporting no document, so that
        // answer changes nothing.
        m_lastCloud = fetched ? fetched->toJson().dump() : std::string();
        m_cache.save(scope, m_prefs);
        // m_watch is replaced on the next binding; the captured binding number drops records from
        // an older one.
        m_watch = m_service->watch<UiPrefs>(
            *userId, [this, binding](const std::optional<UiPrefs>& record) { _onCloudRecord(binding, record); },
            m_watchInterval);
    } catch (const std::exception& e) {
        logLine(std::string("[UiPrefsProvider] binding to the cloud preferences stopped: ") + e.what());
    }
    // Also runs after a caught failure, but only for the binding that is still current.
    if (self && binding == m_binding)
        emit changed();
}

void UiPrefsProvider::_onCloudRecord(std::uint64_t binding, const std::optional<UiPrefs>& record) {
    if (binding != m_binding || !m_userId)
        return;
    // The watch's first answer repeats what the binding fetched: only a change replaces the current
    // preferences (which may hold a local change made since).
    std::string text = record ? record->toJson().dump() : std::string();
    // When the watch's first poll returns the same JSON that was fetched, nothing is replaced.
    if (text == m_lastCloud)
        return;
    m_lastCloud = std::move(text);
    m_prefs = record.value_or(UiPrefs::defaults());
    try {
        m_cache.save(m_scope, m_prefs);
    } catch (const std::exception& e) {
        logLine(std::string("[UiPrefsProvider] local copy not saved: ") + e.what());
    }
    emit changed();
}

UiPrefs UiPrefsProvider::_apply(const std::function<void(UiPrefs&)>& change) {
    UiPrefs prefs = m_prefs;
    change(prefs);
    // The update time is stamped in UTC from the injected clock.
    prefs.updatedAt = m_clock.now().toUtc();
    m_prefs = prefs;
    emit changed();
    return prefs;
}

void UiPrefsProvider::_saveLocal(const UiPrefs& prefs) {
    m_cache.save(m_scope, prefs);
}

QCoro::Task<> UiPrefsProvider::_saveCloud(UiPrefs prefs) {
    if (!m_userId)
        co_return;
    const std::string uid = *m_userId;
    const std::uint64_t binding = m_binding;
    QPointer<UiPrefsProvider> self(this);
    co_await m_service->upsert(uid, prefs);
    // The watch need not bring back what was just written.
    if (self && binding == m_binding)
        m_lastCloud = prefs.toJson().dump();
}

QCoro::Task<> UiPrefsProvider::setFontFamily(std::string fontFamily) {
    const UiPrefs prefs = _apply([&](UiPrefs& p) { p.fontFamily = trimmed(fontFamily); });
    _saveLocal(prefs);
    co_await _saveCloud(prefs);
}

QCoro::Task<> UiPrefsProvider::setThemePresetId(std::string presetId) {
    const UiPrefs prefs = _apply([&](UiPrefs& p) { p.themePresetId = trimmed(presetId); });
    _saveLocal(prefs);
    co_await _saveCloud(prefs);
}

QCoro::Task<> UiPrefsProvider::setTextScale(double scale) {
    const UiPrefs prefs = _apply([&](UiPrefs& p) { p.textScale = clampTextScale(scale); });
    _saveLocal(prefs);
    co_await _saveCloud(prefs);
}

QCoro::Task<> UiPrefsProvider::setLocaleTag(std::string localeTag) {
    const UiPrefs prefs = _apply([&](UiPrefs& p) { p.localeTag = trimmed(localeTag); });
    _saveLocal(prefs);
    co_await _saveCloud(prefs);
}

void UiPrefsProvider::setFontFamilyLocal(std::string fontFamily) {
    _saveLocal(_apply([&](UiPrefs& p) { p.fontFamily = trimmed(fontFamily); }));
}

void UiPrefsProvider::setThemePresetIdLocal(std::string presetId) {
    _saveLocal(_apply([&](UiPrefs& p) { p.themePresetId = trimmed(presetId); }));
}

void UiPrefsProvider::setTextScaleLocal(double scale) {
    _saveLocal(_apply([&](UiPrefs& p) { p.textScale = clampTextScale(scale); }));
}

void UiPrefsProvider::reloadFromCache() {
    // With no local copy, the current preferences stay and changed() is not emitted.
    if (auto prefs = m_cache.load(m_scope)) {
        m_prefs = std::move(*prefs);
        emit changed();
    }
}

}  // namespace lumaplan
