/*
 * Writes the signed-in user's profile into users/UID as a merge, so fields it does not send stay
 * as they are.
 */
#include "cloud/user_profile_service.h"

#include "cloud/cloud_services.h"

namespace lumaplan {

UserProfileService::UserProfileService(DocumentClient& documents) : m_documents(documents) {}

UserProfileService& UserProfileService::instance() {
    return CloudServices::instance().userProfileService();
}

QCoro::Task<> UserProfileService::upsertUser(AuthUser user) {
    using Json = nlohmann::ordered_json;
    // Absent optional fields are sent as JSON null rather than omitted, so each key is always
    // present in the data.
    const auto orNull = [](const std::optional<std::string>& value) {
        return value ? Json(*value) : Json(nullptr);
    };
    Json data = {{"uid", user.uid},
                 {"email", orNull(user.email)},
                 {"displayName", orNull(user.displayName)},
                 {"photoURL", orNull(user.photoURL)},
                 {"providers", user.providerIds}};
    // updatedAt gets no value here; it is named as a server-time field, so the server sets the
    // timestamp.
    std::vector<std::string> serverTimes;
    serverTimes.emplace_back("updatedAt");
    co_await m_documents.setMerge("users/" + user.uid, std::move(data), std::move(serverTimes));
}

}  // namespace lumaplan
