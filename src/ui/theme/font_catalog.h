#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lumaplan {

// The font families the user can choose, by key with their Korean labels, in the order the font page
// lists them. The key "" is the system font. A key is also the family name of the font file shipped
// for it; when no file for a key could be loaded the key falls back to the system font.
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

    // The family to draw a key with: the family registered from its shipped file, else "" (system font).
    static QString familyFor(const QString& key);
    // Records which family a shipped file registered for a key (done by the font loader).
    static void registerFamily(const QString& key, const QString& family);
    static void clearRegisteredFamilies();
};

}  // namespace lumaplan
