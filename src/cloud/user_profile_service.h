#pragma once

#include <qcoro/qcorotask.h>

#include "cloud/auth_user.h"
#include "cloud/document_client.h"

namespace lumaplan {

// The profile document users/UID: uid, email, displayName, photoURL, providers and a server-set
// updatedAt, merged so that other fields (resetAt) stay.
class UserProfileService {
public:
    explicit UserProfileService(DocumentClient& documents);
    static UserProfileService& instance();

    QCoro::Task<> upsertUser(AuthUser user);

private:
    DocumentClient& m_documents;
};

}  // namespace lumaplan
