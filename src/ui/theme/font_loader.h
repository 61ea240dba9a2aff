#pragma once

#include <QString>
#include <QStringList>

namespace lumaplan {

// Registers the font files shipped in assets/fonts with the application's font database, once at
// start (after the QApplication exists). A catalogue key whose file is missing keeps the system font.
class FontLoader {
public:
    // The folders searched: assets/fonts beside the program, one level up, and the source tree's.
    static QStringList defaultFontFolders();
    // Loads every catalogue font found in the first folder that has any; returns the keys loaded.
    static QStringList loadBundledFonts(const QStringList& folders = defaultFontFolders());
};

}  // namespace lumaplan
