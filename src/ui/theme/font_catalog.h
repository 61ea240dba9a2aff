#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lumaplan {

// The font families the user can choose, by key with their Korean labels, in the order the font page
// lists them. The key "" is the system font.
//
// Each key is drawn with font files shipped in assets/fonts: its own font where that exists under an
// open licence, else the nearest face that does (a stand-in, see assets/fonts/LICENSES.md). When no
// file for a key could be loaded the key falls back to the system font.
class FontCatalog {
public:
    struct Entry {
        QString key;
        QString koreanLabel;
    };

    static const std::vector<Entry>& entries();
    static QStringList keys();

    // The catalogue key of a key or a Korean label (text trimmed first); "" for anything else.
    static QString normalize(const QString& text);

    // The base name of the files a key is drawn with (<base>.ttf, <base>.otf or <base>-<weight>.*):
    // the key itself for a font of its own, the stand-in's name otherwise; "" for the system font.
    static QString fileBaseFor(const QString& key);
    // Whether the key is drawn with a stand-in rather than its own font.
    static bool isStandIn(const QString& key);

    // The family to draw a key with: the family registered from its shipped file, else "" (system
    // font). With a loader set, a key not registered yet is loaded on this first request.
    static QString familyFor(const QString& key);
    // Records which family a shipped file registered for a key (done by the font loader).
    static void registerFamily(const QString& key, const QString& family);
    // Loads the files of one key and registers its family (FontLoader::useBundledFonts sets it).
    static void setLoader(std::function<void(const QString& key)> loader);
    // Forgets every registered family and the loader.
    static void clearRegisteredFamilies();
};

}  // namespace lumaplan
