/*
 * Maps an asset path to the application's Qt resources and returns an empty string when no such
 * file exists.
 */
#include "ui/widgets/asset_paths.h"

#include <QFileInfo>

namespace lumaplan {

QString findAsset(const QString& relativePath) {
    QString name = relativePath;
    // Removes a leading "assets/", so "assets/tutorial/tuto1.png" becomes
    // ":/assets/tutorial/tuto1.png".
    if (name.startsWith(QLatin1String("assets/")))
        name = name.mid(7);
    const QString path = QStringLiteral(":/assets/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace lumaplan
