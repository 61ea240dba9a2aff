/*
 * Answers each tone of one hue and chroma from a cache, solving it through HctColor only on its
 * first request.
 */
#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct_color.h"

namespace lumaplan {

TonalPalette::TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}

QRgb TonalPalette::tone(int tone) const {
    auto found = m_cache.find(tone);
    if (found != m_cache.end())
        return found->second;
    const QRgb colour = HctColor::from(m_hue, m_chroma, tone).argb();
    m_cache.emplace(tone, colour);
    return colour;
}

}  // namespace lumaplan
