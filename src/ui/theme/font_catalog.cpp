/*
 * Holds the font catalogue and a process-wide record of the family each key is drawn with. The
 * tables are function-local statics built on first use. registerFamily fills the key-to-family map
 * and familyFor reads it. When a loader was set with setLoader, familyFor asks that loader for a
 * key still missing and then looks again. clearRegisteredFamilies empties both the map and the
 * loader.
 */
#include "ui/theme/font_catalog.h"

#include <map>

namespace lumaplan {

namespace {

std::map<QString, QString>& registeredFamilies() {
    static std::map<QString, QString> families;
    return families;
}

std::function<void(const QString&)>& loader() {
    static std::function<void(const QString&)> load;
    return load;
}

// Keys whose own font is not available under an open licence, with the shipped face nearest to each.
const std::map<QString, QString>& standIns() {
    static const std::map<QString, QString> faces = {
        {"paperlogy", "suit"},                // geometric sans in many weights
        {"brushwell", "nanum-brush-script"},  // brush handwriting
        {"hambaknun", "bm-yeonsung"},         // soft round handwriting
        {"nalgae", "bm-hanna-air"},           // light, airy sans
        {"dunggeunmiso", "bm-hanna-pro"},     // round friendly display
        {"kkukkukk", "nanum-pen-script"},     // pen handwriting
    };
    return faces;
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
    // Compares the trimmed text exactly against each label and key: " 주아 " gives "jua", while
    // "시스템" and "" give "", the same answer as text that matches nothing.
    for (const Entry& entry : entries()) {
        if (entry.koreanLabel == trimmed || entry.key == trimmed)
            return entry.key;
    }
    return QString();
}

QString FontCatalog::fileBaseFor(const QString& key) {
    const auto found = standIns().find(key);
    return found != standIns().end() ? found->second : key;
}

bool FontCatalog::isStandIn(const QString& key) {
    return standIns().count(key) > 0;
}

QString FontCatalog::familyFor(const QString& key) {
    auto found = registeredFamilies().find(key);
    // "" never triggers the loader. A key still missing after the loader ran gives "", and the
    // loader is called again on that key's next request.
    if (found == registeredFamilies().end() && !key.isEmpty() && loader()) {
        loader()(key);
        found = registeredFamilies().find(key);
    }
    return found == registeredFamilies().end() ? QString() : found->second;
}

void FontCatalog::setLoader(std::function<void(const QString&)> load) {
    loader() = std::move(load);
}

void FontCatalog::registerFamily(const QString& key, const QString& family) {
    // A later registration for the same key replaces the earlier family.
    registeredFamilies()[key] = family;
}

void FontCatalog::clearRegisteredFamilies() {
    registeredFamilies().clear();
    // With the loader dropped too, familyFor answers "" for every key until families are
    // registered or a loader is set again.
    loader() = nullptr;
}

}  // namespace lumaplan
