/*
 * Turns shipped font files into families of the application font database, either on demand or all
 * at once. registerFile reads each file whole, filters it with BlankGlyphFilter, registers it and
 * caches the outcome per path. loadKey maps a catalogue key to its file names and records the
 * family in FontCatalog. useBundledFonts only installs loadKey for one folder as the catalogue's
 * loader, so the actual loading happens inside FontCatalog::familyFor.
 */
#include "ui/theme/font_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <map>

#include "core/log.h"
#include "ui/theme/blank_glyph_filter.h"
#include "ui/theme/font_catalog.h"

namespace lumaplan {

namespace {

// Files already given to the font database, with the family each registered ("" when unreadable):
// two keys may share a stand-in's files.
std::map<QString, QString>& loadedFiles() {
    static std::map<QString, QString> files;
    return files;
}

QString registerFile(const QString& path) {
    if (const auto found = loadedFiles().find(path); found != loadedFiles().end())
        return found->second;
    QString family;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const BlankGlyphFilter::Result filtered = BlankGlyphFilter::filter(file.readAll());
        const int id = QFontDatabase::addApplicationFontFromData(filtered.font);
        // A negative id means the database rejected the data; otherwise the first family name the
        // file declares is the one used.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.front();
    }
    if (family.isEmpty())
        logLine("[FontLoader] Unreadable font file: " + path.toStdString());
    loadedFiles()[path] = family;
    return family;
}

bool hasFontFiles(const QString& folder) {
    const QDir dir(folder);
    return dir.exists() && !dir.entryList({"*.ttf", "*.otf"}, QDir::Files).isEmpty();
}

}  // namespace

QStringList FontLoader::defaultFontFolders() {
    // Compiled in; a resource is mapped, not read, until a key's file is loaded.
    return {QStringLiteral(":/assets/fonts")};
}

bool FontLoader::loadKey(const QString& folder, const QString& key) {
    const QString base = FontCatalog::fileBaseFor(key);
    // The system font key has no file base, so nothing is loaded for it.
    if (base.isEmpty())
        return false;
    const QFileInfoList files = QDir(folder).entryInfoList(
        {base + ".ttf", base + ".otf", base + "-*.ttf", base + "-*.otf"}, QDir::Files, QDir::Name);
    bool registered = false;
    for (const QFileInfo& file : files) {
        const QString family = registerFile(file.absoluteFilePath());
        if (!family.isEmpty() && !registered) {
            FontCatalog::registerFamily(key, family);
            registered = true;
        }
    }
    return registered;
}

QStringList FontLoader::loadBundledFonts(const QStringList& folders) {
    QStringList loaded;
    for (const QString& folder : folders) {
        if (!QDir(folder).exists())
            continue;
        for (const QString& key : FontCatalog::keys()) {
            // familyFor may itself run a loader set by useBundledFonts. A key loaded that way is
            // not loaded again here and is left out of the returned list.
            if (!key.isEmpty() && FontCatalog::familyFor(key).isEmpty() && loadKey(folder, key))
                loaded << key;
        }
        // Later folders are searched only while no key has loaded yet.
        if (!loaded.isEmpty())
            break;
    }
    return loaded;
}

void FontLoader::useBundledFonts(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (hasFontFiles(folder)) {
            // The folder is captured by value. When no folder has a .ttf or .otf file, no loader
            // is set and every unregistered key keeps the system font.
            FontCatalog::setLoader([folder](const QString& key) { loadKey(folder, key); });
            return;
        }
    }
}

}  // namespace lumaplan
