#include "ui/widgets/asset_paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace lumaplan {

QString findAsset(const QString& relativePath) {
    QString name = relativePath;
    if (name.startsWith(QLatin1String("assets/")))
        name = name.mid(7);
    QStringList roots;
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        roots << programDir + "/assets" << programDir + "/../assets";
    }
#ifdef LUMAPLAN_SOURCE_ASSETS_DIR
    roots << QStringLiteral(LUMAPLAN_SOURCE_ASSETS_DIR);
#endif
    for (const QString& root : roots) {
        const QFileInfo file(root + '/' + name);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

}  // namespace lumaplan
