/*
 * Forms account-scoped names from one file-level account source, which stays empty until
 * setAccountSource is called.
 */
#include "storage/local_scope.h"

#include <exception>

#include "core/log.h"

namespace lumaplan {

namespace {
AccountSource g_source;
}  // namespace

void LocalScope::setAccountSource(AccountSource source) { g_source = std::move(source); }

std::optional<AccountInfo> LocalScope::currentAccount() {
    if (!g_source) return std::nullopt;
    return g_source();
}

std::string LocalScope::_uidOrGuest() {
    std::optional<AccountInfo> account;
    try {
        account = currentAccount();
    } catch (const std::exception& e) {
        logLine(std::string("[LocalScope] Using guest scope: ") + e.what());
        return "guest";
    } catch (...) {
        logLine("[LocalScope] Using guest scope: unknown error");
        return "guest";
    }
    if (!account || account->isAnonymous) return "guest";
    return account->uid;
}

std::string LocalScope::boxName(const std::string& base) { return base + "__" + _uidOrGuest(); }

std::string LocalScope::scopeSuffix() {
    const std::string probe = boxName("scope_probe");
    // Takes the tail from the last "__": for user "u1" the probe "scope_probe__u1" gives "__u1".
    return probe.substr(probe.rfind("__"));
}

std::string LocalScope::uiPrefsKey() {
    std::optional<AccountInfo> account;
    try {
        account = currentAccount();
    } catch (const std::exception& e) {
        logLine(std::string("[LocalScope] Using guest scope: ") + e.what());
    } catch (...) {
        logLine("[LocalScope] Using guest scope: unknown error");
    }
    // Unlike boxName, the fallback here is "local", so a guest gets "ui_prefs__local".
    if (!account || account->isAnonymous) return std::string(kUiPrefsPrefix) + "local";
    return kUiPrefsPrefix + account->uid;
}

}  // namespace lumaplan
