#include "ui/theme/font_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "core/log.h"
#include "ui/theme/font_catalog.h"

namespace lumaplan {

QStringList FontLoader::defaultFontFolders() {
    QStringList folders;
    const QString programDir = QCoreApplication::applicationDirPath();
    folders << programDir + "/assets/fonts" << programDir + "/../assets/fonts";
#ifdef LUMAPLAN_SOURCE_ASSETS_DIR
    folders << QStringLiteral(LUMAPLAN_SOURCE_ASSETS_DIR "/fonts");
#endif
    return folders;
}

QStringList FontLoader::loadBundledFonts(const QStringList& folders) {
    QStringList loaded;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        // A key's files are named after it: <key>.ttf / .otf, or <key>-<weight>.ttf for several weights.
        for (const QString& key : FontCatalog::keys()) {
            if (key.isEmpty())
                continue;
            const QFileInfoList files = dir.entryInfoList(
                {key + ".ttf", key + ".otf", key + "-*.ttf", key + "-*.otf"}, QDir::Files, QDir::Name);
            for (const QFileInfo& file : files) {
                const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
                const QStringList families =
                    id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
                if (families.isEmpty()) {
                    logLine("[FontLoader] Unreadable font file: " + file.absoluteFilePath().toStdString());
                    continue;
                }
                if (FontCatalog::familyFor(key).isEmpty()) {
                    FontCatalog::registerFamily(key, families.front());
                    loaded << key;
                }
            }
        }
        if (!loaded.isEmpty())
            break;
    }
    return loaded;
}

}  // namespace lumaplan
