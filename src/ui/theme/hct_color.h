#pragma once

#include <QRgb>

namespace lumaplan {

// A colour in hue, chroma and tone: hue and chroma of the CAM16 colour appearance model under the
// standard sRGB viewing conditions, tone the CIE L* lightness (0 black to 100 white). Tone is what
// the tonal palettes step through; hue and chroma keep a palette recognisably one colour.
class HctColor {
public:
    static HctColor fromArgb(QRgb argb);
    // The sRGB colour closest to the request: tone is kept, chroma lowered until the colour exists.
    static HctColor from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb argb() const { return m_argb; }

    // CIE L* of an sRGB colour, and the grey of a given L*.
    static double lstarFromArgb(QRgb argb);
    static QRgb argbFromLstar(double lstar);
    // WCAG contrast ratio (1 to 21) of two colours.
    static double contrastRatio(QRgb a, QRgb b);

private:
    HctColor(double hue, double chroma, double tone, QRgb argb);

    double m_hue;
    double m_chroma;
    double m_tone;
    QRgb m_argb;
};

}  // namespace lumaplan
