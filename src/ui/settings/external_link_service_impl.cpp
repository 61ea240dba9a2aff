#include "ui/settings/external_link_service_impl.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/log.h"

namespace lumaplan {

bool ExternalLinkServiceImpl::open(const QString& link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty()) {
        logLine("[ExternalLink] not a link: " + link.toStdString());
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        logLine("[ExternalLink] nothing opened " + url.toString().toStdString());
        return false;
    }
    return true;
}

}  // namespace lumaplan
