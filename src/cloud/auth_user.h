#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumaplan {

// The signed-in user as the client knows it. A local guest is the offline stand-in for an anonymous
// account when no cloud is configured or reachable: anonymous, without a uid, never synchronised.
struct AuthUser {
    std::string uid;
    std::optional<std::string> email;
    std::optional<std::string> displayName;
    std::optional<std::string> photoURL;
    bool isAnonymous = false;
    bool isLocalGuest = false;
    // Ids of the sign-in methods in the service's order ("google.com", "apple.com").
    std::vector<std::string> providerIds;

    bool hasProvider(const std::string& id) const;

    // {"uid", "email", "displayName", "photoURL", "isAnonymous", "isLocalGuest", "providers"}.
    nlohmann::json toJson() const;
    static AuthUser fromJson(const nlohmann::json& json);

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

}  // namespace lumaplan
