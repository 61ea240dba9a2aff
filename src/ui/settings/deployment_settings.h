#pragma once

#include <QString>

namespace lumaplan {

// Addresses that belong to a deployment of the program rather than to its code: the maker's web site
// (the privacy policy lives under it at "/privacy", the project page at "/projects/lumaplan") and the
// contact e-mail address. They are set when the program is built (CMake cache variables
// LUMAPLAN_WEB_SITE and LUMAPLAN_CONTACT_EMAIL); the defaults are placeholders under the reserved
// ".example" domain.
struct DeploymentSettings {
    QString webSite;
    QString contactEmail;

    QString privacyPolicyUrl() const;
    QString projectPageUrl() const;

    // The settings the program was built with.
    static DeploymentSettings fromBuild();
};

}  // namespace lumaplan
