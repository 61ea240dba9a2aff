#include "ui/theme/font_catalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QRawFont>

#include "support/temp_dir.h"
#include "ui/theme/font_loader.h"

namespace lumaplan {
namespace {

TEST(FontCatalog, ListsTheKeysInOrder) {
    EXPECT_EQ(FontCatalog::keys(), QStringList({"", "paperlogy", "brushwell", "hambaknun", "jua", "dohyeon",
                                                "suit", "nalgae", "dunggeunmiso", "kkukkukk", "dunggeunmo"}));
}

TEST(FontCatalog, NormalizesLabelsAndKeysAndDropsEverythingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"주아", "jua"},
        {"jua", "jua"},
        {"  jua  ", "jua"},
        {" 둥근모\n", "dunggeunmo"},
        {"꾹꾹체", "kkukkukk"},
        {"시스템", ""},
        {"", ""},
        {"   ", ""},
        {"Arial", ""},
        {"JUA", ""},
        {"Jua", ""},
        {"suit", "suit"},
        {"페이퍼로지", "paperlogy"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(FontCatalog::normalize(QString::fromUtf8(text)), QString::fromUtf8(key)) << text;
}

TEST(FontLoader, RegistersTheShippedFontsUnderTheirKeysWithHangul) {
    FontCatalog::clearRegisteredFamilies();
    const QStringList loaded = FontLoader::loadBundledFonts();
    for (const char* key : {"jua", "dohyeon", "suit"}) {
        EXPECT_TRUE(loaded.contains(key)) << key;
        const QString family = FontCatalog::familyFor(key);
        ASSERT_FALSE(family.isEmpty()) << key;
        EXPECT_TRUE(QRawFont::fromFont(QFont(family)).supportsCharacter(0xD55C)) << key;  // 한
    }
    EXPECT_TRUE(FontCatalog::familyFor("dunggeunmo").isEmpty());  // nothing shipped: the system font
    FontCatalog::clearRegisteredFamilies();
}

TEST(FontLoader, SkipsUnreadableFilesAndEmptyFolders) {
    FontCatalog::clearRegisteredFamilies();
    testing::TempDir dir;
    const QString folder = QString::fromStdString((dir / "fonts").string());
    EXPECT_TRUE(FontLoader::loadBundledFonts({folder}).isEmpty());  // missing folder
    QDir().mkpath(folder);
    QFile broken(folder + "/jua.ttf");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    EXPECT_TRUE(FontLoader::loadBundledFonts({folder}).isEmpty());
    EXPECT_TRUE(FontCatalog::familyFor("jua").isEmpty());
}

}  // namespace
}  // namespace lumaplan
