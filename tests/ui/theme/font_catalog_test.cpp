/*
 * Checks the font catalogue's ordered keys and its mapping of labels to keys, and how the font
 * loader registers shipped faces with it. Registered families are global state shared between
 * tests, so each test here clears them before it starts. Two ways of loading are covered:
 * loadBundledFonts reads the files at once and returns the keys it loaded, while useBundledFonts
 * only registers a loader that runs when familyFor first asks for a key.
 */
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
    // The empty key comes first and stands for the system font; there are eleven keys in all.
    EXPECT_EQ(FontCatalog::keys(), QStringList({"", "paperlogy", "brushwell", "hambaknun", "jua", "dohyeon",
                                                "suit", "nalgae", "dunggeunmiso", "kkukkukk", "dunggeunmo"}));
}

// Surrounding whitespace, newlines included, is trimmed; Korean labels map to their keys and exact
// lowercase keys pass through. Anything else, whether a differently cased key such as "Jua" or a
// name outside the catalogue such as "Arial", becomes the empty key.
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

// Every key of the catalogue draws with a shipped face: its own, or the stand-in nearest to it.
TEST(FontLoader, EveryKeyGetsAShippedFaceWithHangul) {
    // Clearing first means a family registered by an earlier test cannot satisfy these checks.
    FontCatalog::clearRegisteredFamilies();
    const QStringList loaded = FontLoader::loadBundledFonts();
    for (const QString& key : FontCatalog::keys()) {
        // The empty key has no file of its own to load.
        if (key.isEmpty())
            continue;
        EXPECT_TRUE(loaded.contains(key)) << key.toStdString();
        const QString family = FontCatalog::familyFor(key);
        ASSERT_FALSE(family.isEmpty()) << key.toStdString();
        // 0xD55C is checked on the raw font of the family, so the face itself must carry Hangul
        // and not just borrow it from a fallback.
        EXPECT_TRUE(QRawFont::fromFont(QFont(family)).supportsCharacter(0xD55C)) << key.toStdString();  // 한
    }
    EXPECT_EQ(FontCatalog::familyFor("dunggeunmo"), "NeoDunggeunmo");
    EXPECT_EQ(FontCatalog::familyFor("paperlogy"), FontCatalog::familyFor("suit"));  // a stand-in
    EXPECT_TRUE(FontCatalog::isStandIn("paperlogy"));
    EXPECT_FALSE(FontCatalog::isStandIn("jua"));
    FontCatalog::clearRegisteredFamilies();
}

// At start nothing is read: a key's files are loaded when its family is first asked for.
TEST(FontLoader, UsingTheShippedFontsLoadsAKeyOnItsFirstUse) {
    FontCatalog::clearRegisteredFamilies();
    FontLoader::useBundledFonts();
    EXPECT_EQ(FontCatalog::familyFor("jua"), "BM JUA_TTF");
    EXPECT_EQ(FontCatalog::familyFor(""), "");
    FontCatalog::clearRegisteredFamilies();
    EXPECT_EQ(FontCatalog::familyFor("jua"), "");  // the loader went with the families
}

TEST(FontLoader, SkipsUnreadableFilesAndEmptyFolders) {
    FontCatalog::clearRegisteredFamilies();
    testing::TempDir dir;
    const QString folder = QString::fromStdString((dir / "fonts").string());
    // The folder list replaces the default folders; here the folder does not exist yet.
    EXPECT_TRUE(FontLoader::loadBundledFonts({folder}).isEmpty());  // missing folder
    QDir().mkpath(folder);
    // A file with a catalogue name whose content is not a font is skipped as well, so jua stays
    // unregistered.
    QFile broken(folder + "/jua.ttf");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    EXPECT_TRUE(FontLoader::loadBundledFonts({folder}).isEmpty());
    EXPECT_TRUE(FontCatalog::familyFor("jua").isEmpty());
}

}  // namespace
}  // namespace lumaplan
