/*
 * Supplies the web site and contact address fixed at build time, and derives the privacy and
 * project page addresses from the site.
 */
#include "ui/settings/deployment_settings.h"

#ifndef LUMAPLAN_WEB_SITE
#error "LUMAPLAN_WEB_SITE is set by src/ui/CMakeLists.txt"
#endif
#ifndef LUMAPLAN_CONTACT_EMAIL
#error "LUMAPLAN_CONTACT_EMAIL is set by src/ui/CMakeLists.txt"
#endif

namespace lumaplan {

namespace {

// Removes every trailing slash, not just one, so "site//" followed by "/privacy" gives
// "site/privacy".
QString withoutTrailingSlash(QString site) {
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

}  // namespace

QString DeploymentSettings::privacyPolicyUrl() const {
    return withoutTrailingSlash(webSite) + QStringLiteral("/privacy");
}

QString DeploymentSettings::projectPageUrl() const {
    return withoutTrailingSlash(webSite) + QStringLiteral("/projects/lumaplan");
}

DeploymentSettings DeploymentSettings::fromBuild() {
    // Both values come from compile definitions; the #error checks above stop the build when
    // either one is missing.
    return DeploymentSettings{QStringLiteral(LUMAPLAN_WEB_SITE), QStringLiteral(LUMAPLAN_CONTACT_EMAIL)};
}

}  // namespace lumaplan
