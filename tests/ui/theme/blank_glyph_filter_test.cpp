#include "ui/theme/blank_glyph_filter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRawFont>

#include "ui/theme/font_loader.h"

namespace lumaplan {
namespace {

QByteArray shippedFont(const char* name) {
    for (const QString& folder : FontLoader::defaultFontFolders()) {
        QFile file(folder + "/" + name);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    ADD_FAILURE() << "no shipped file " << name;
    return {};
}

// Jua maps kana, Hanja and most Hangul syllables to glyphs without outlines: after filtering the font
// no longer claims them, still draws what it really has, and keeps its spaces.
TEST(BlankGlyphFilter, AFontNoLongerClaimsTheCharactersItDrawsAsNothing) {
    const QByteArray original = shippedFont("jua.ttf");
    const QRawFont before(original, 24);
    ASSERT_TRUE(before.isValid());
    ASSERT_TRUE(before.supportsCharacter(QChar(0x3042)));  // あ, claimed but blank

    const BlankGlyphFilter::Result filtered = BlankGlyphFilter::filter(original);
    EXPECT_GT(filtered.removed, 10000);
    const QRawFont after(filtered.font, 24);
    ASSERT_TRUE(after.isValid());
    EXPECT_EQ(after.familyName(), before.familyName());
    struct Case {
        char32_t character;
        bool kept;
    };
    for (const Case c : {Case{0x3042, false}, Case{0x30AB, false}, Case{0x6F22, false},  // あ カ 漢
                         Case{0xB620, false},  // 똠, no outline in Jua
                         Case{0xD55C, true}, Case{0xAE00, true}, Case{'A', true}, Case{'7', true},
                         Case{' ', true}, Case{0x3000, true}}) {  // ideographic space
        EXPECT_EQ(after.supportsCharacter(c.character), c.kept) << std::hex << unsigned(c.character);
        if (c.kept) {
            EXPECT_EQ(after.glyphIndexesForString(QString::fromUcs4(&c.character, 1)),
                      before.glyphIndexesForString(QString::fromUcs4(&c.character, 1)));
        }
    }
    // Filtering again finds nothing more.
    EXPECT_EQ(BlankGlyphFilter::filter(filtered.font).removed, 0);
}

TEST(BlankGlyphFilter, FontsItCannotOrNeedNotChangeComeBackAsTheyWere) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"CFF outlines", shippedFont("suit-Regular.otf")},
        {"nothing blank", shippedFont("dunggeunmo.ttf")},
        {"not a font", QByteArray("not a font at all")},
        {"cut short", shippedFont("jua.ttf").left(4000)},
        {"empty", QByteArray()},
    };
    for (const auto& [what, font] : cases) {
        const BlankGlyphFilter::Result result = BlankGlyphFilter::filter(font);
        EXPECT_EQ(result.removed, 0) << what;
        EXPECT_EQ(result.font, font) << what;
    }
}

}  // namespace
}  // namespace lumaplan
