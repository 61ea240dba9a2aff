#include "ui/theme/font_catalog.h"

#include <map>

namespace lumaplan {

namespace {

std::map<QString, QString>& registeredFamilies() {
    static std::map<QString, QString> families;
    return families;
}

}  // namespace

const std::vector<FontCatalog::Entry>& FontCatalog::entries() {
    static const std::vector<Entry> catalogue = {
        {"", QString::fromUtf8("시스템")},
        {"paperlogy", QString::fromUtf8("페이퍼로지")},
        {"brushwell", QString::fromUtf8("브러시웰체")},
        {"hambaknun", QString::fromUtf8("함박눈")},
        {"jua", QString::fromUtf8("주아")},
        {"dohyeon", QString::fromUtf8("도현")},
        {"suit", QString::fromUtf8("수트")},
        {"nalgae", QString::fromUtf8("날개")},
        {"dunggeunmiso", QString::fromUtf8("둥근미소")},
        {"kkukkukk", QString::fromUtf8("꾹꾹체")},
        {"dunggeunmo", QString::fromUtf8("둥근모")},
    };
    return catalogue;
}

QStringList FontCatalog::keys() {
    QStringList result;
    for (const Entry& entry : entries())
        result << entry.key;
    return result;
}

QString FontCatalog::normalize(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const Entry& entry : entries()) {
        if (entry.koreanLabel == trimmed || entry.key == trimmed)
            return entry.key;
    }
    return QString();
}

QString FontCatalog::familyFor(const QString& key) {
    auto found = registeredFamilies().find(key);
    return found == registeredFamilies().end() ? QString() : found->second;
}

void FontCatalog::registerFamily(const QString& key, const QString& family) {
    registeredFamilies()[key] = family;
}

void FontCatalog::clearRegisteredFamilies() {
    registeredFamilies().clear();
}

}  // namespace lumaplan
