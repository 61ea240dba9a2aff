#pragma once

#include <QRgb>
#include <map>

namespace lumaplan {

// The colours of one hue and chroma at every tone (0 black to 100 white). Tones are solved on first
// use and kept.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);

    QRgb tone(int tone) const;
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
    mutable std::map<int, QRgb> m_cache;
};

}  // namespace lumaplan
