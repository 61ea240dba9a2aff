#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <vector>

#include "ui/theme/font_catalog.h"
#include "ui/theme/font_loader.h"
#include "ui/theme/theme_builder.h"

namespace lumaplan {
namespace {

// One character of every kind a user writes in this program: kana, Hanja, Hangul, Latin, digits and
// colour emoji (two of them made of several code points).
const char* const kSamples[] = {"あ", "カ", "漢", "字", "한", "글", "A", "7", "😀", "📅", "👍🏽", "🇰🇷"};

// Whether the text is drawn in the font the way the program draws text: every glyph is a real glyph
// of the font that shaping picked (not the missing-glyph box), and something is painted.
struct Drawn {
    bool realGlyphs = true;
    bool inked = false;
    QStringList faces;
};

Drawn draw(const QFont& font, const QString& text) {
    Drawn drawn;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {false, false, {}};
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn.faces << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes())
            drawn.realGlyphs &= glyph != 0;
    }
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(4, 4));
    }
    for (int y = 0; y < image.height() && !drawn.inked; ++y)
        for (int x = 0; x < image.width() && !drawn.inked; ++x)
            drawn.inked = image.pixel(x, y) != qRgb(255, 255, 255);
    return drawn;
}

// With any font of the catalogue chosen, every character is drawn by some font: the chosen one where
// it has the character, else the system's CJK font, else the colour emoji font. A font that claims a
// character it draws as nothing (several Korean display fonts map kana and Hanja to empty glyphs)
// counts as missing it.
TEST(FontFallback, EveryCharacterIsDrawnInEveryCatalogueFont) {
    FontCatalog::clearRegisteredFamilies();
    FontLoader::loadBundledFonts();
    for (const QString& key : FontCatalog::keys()) {
        const Theme theme = buildLightTheme(key);
        QFont font;
        font.setFamilies(theme.fontFamilies);
        font.setPixelSize(24);
        for (const char* sample : kSamples) {
            const QString text = QString::fromUtf8(sample);
            const Drawn drawn = draw(font, text);
            EXPECT_TRUE(drawn.realGlyphs && drawn.inked)
                << "font '" << key.toStdString() << "' (" << theme.fontFamily.toStdString() << ") leaves out "
                << sample << ", drawn with " << drawn.faces.join(", ").toStdString();
        }
    }
    FontCatalog::clearRegisteredFamilies();
}

}  // namespace
}  // namespace lumaplan
