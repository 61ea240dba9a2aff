/*
 * Turns an AuthUser into a JSON map and back, for keeping the user across runs. toJson writes null
 * for an unset optional text, and fromJson reads null, absence or a non-text value alike as unset,
 * so a user written and read back compares equal.
 */
#include "cloud/auth_user.h"

#include <algorithm>

namespace lumaplan {

namespace {

// An unset text is written as JSON null, not left out, so every key is present in the map.
nlohmann::json optionalText(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

std::optional<std::string> readText(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool AuthUser::hasProvider(const std::string& id) const {
    return std::find(providerIds.begin(), providerIds.end(), id) != providerIds.end();
}

nlohmann::json AuthUser::toJson() const {
    return {{"uid", uid},
            {"email", optionalText(email)},
            {"displayName", optionalText(displayName)},
            {"photoURL", optionalText(photoURL)},
            {"isAnonymous", isAnonymous},
            {"isLocalGuest", isLocalGuest},
            {"providers", providerIds}};
}

// Anything but a map gives a default user: empty uid, no providers, neither anonymous nor a local
// guest.
AuthUser AuthUser::fromJson(const nlohmann::json& json) {
    AuthUser user;
    if (!json.is_object())
        return user;
    user.uid = readText(json, "uid").value_or("");
    user.email = readText(json, "email");
    user.displayName = readText(json, "displayName");
    user.photoURL = readText(json, "photoURL");
    user.isAnonymous = json.value("isAnonymous", false);
    user.isLocalGuest = json.value("isLocalGuest", false);
    if (const auto it = json.find("providers"); it != json.end() && it->is_array()) {
        for (const auto& p : *it)
            if (p.is_string())
                user.providerIds.push_back(p.get<std::string>());
    }
    return user;
}

}  // namespace lumaplan
