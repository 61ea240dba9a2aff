#pragma once

#include <QString>
#include <QStringList>

namespace lumaplan {

// Registers the font files shipped in assets/fonts (compiled into the program as resources) with the
// application's font database (after the QApplication exists). A catalogue key whose file is missing keeps
// the system font.
//
// Each file goes through BlankGlyphFilter first, so that characters a font claims but draws as nothing
// fall back to the next font of the theme's family list.
class FontLoader {
public:
    // The folders searched: the compiled-in ":/assets/fonts".
    static QStringList defaultFontFolders();
    // Loads every catalogue font found in the first folder that has any; returns the keys loaded.
    static QStringList loadBundledFonts(const QStringList& folders = defaultFontFolders());
    // What the program does at start: nothing is read yet; a key's files are loaded the first time the
    // theme asks for its family, so that only the chosen font costs time and memory.
    static void useBundledFonts(const QStringList& folders = defaultFontFolders());
    // Loads one key's files from a folder; true when its family is registered.
    static bool loadKey(const QString& folder, const QString& key);
};

}  // namespace lumaplan
