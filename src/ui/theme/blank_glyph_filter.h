#pragma once

#include <QByteArray>

namespace lumaplan {

// Several Korean display fonts map every character of the old Korean standard (its Hanja, kana and all
// 11,172 Hangul syllables) to a glyph, but give most of those glyphs no outline: the character then
// "exists" in the font, so no other font is asked for it, and it is drawn as nothing. This takes such a
// mapping out of a TrueType font's character map, so that the text engine falls back to the next font
// of the family list for those characters, while everything the font really draws stays its own.
//
// Only the character map changes (every other table is copied as it is); characters that are meant to
// draw nothing (spaces, controls, format characters, variation selectors) keep their blank glyphs.
// The font is changed in memory only, for drawing; the shipped file stays as its authors made it.
class BlankGlyphFilter {
public:
    struct Result {
        // The font to register: the input itself when nothing had to change or the font could not be read.
        QByteArray font;
        // Characters whose mapping was taken out.
        int removed = 0;
    };

    // A font with outlines in 'glyf' (TrueType); fonts of other kinds (CFF outlines, collections) and
    // fonts that cannot be read come back unchanged.
    static Result filter(const QByteArray& font);
};

}  // namespace lumaplan
