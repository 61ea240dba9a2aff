/*
 * Builds the fixed list of theme presets once and looks presets up by id. makePresets fills a
 * vector through small helpers that turn 0xAARRGGBB integers into the QColor groups a preset holds
 * (seeds, surface, extra colours). all() keeps that vector in a function-local static, so it is
 * built on first use and then returned by reference. defaultPreset is the first entry, and byId
 * falls back to it for any id not in the table, so a lookup always yields a preset.
 */
#include "ui/theme/theme_presets.h"

namespace lumaplan {

namespace {

// QColor::fromRgba reads the integer as 0xAARRGGBB, so the top byte is alpha. 0xFF is opaque, and
// smaller top bytes give translucent colours.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// The arguments go positionally into ThemeSeeds' brace initialiser, so their order must match that
// type's member order. surface and extras follow the same rule.
ThemeSeeds seeds(QRgb primary, QRgb secondary, QRgb tertiary) {
    return {argb(primary), argb(secondary), argb(tertiary)};
}

ThemeSurfaceSpec surface(QRgb background, QRgb surfaceColour, QRgb accent) {
    return {argb(background), argb(surfaceColour), argb(accent)};
}

// In every preset the last two arguments (selected day, today) have a top byte below 0xFF, so
// those two colours are translucent tints and not solid fills.
CustomColors extras(QRgb success, QRgb warning, QRgb info, QRgb selectedDay, QRgb today) {
    return {argb(success), argb(warning), argb(info), argb(selectedDay), argb(today)};
}

// Designated initialisers must follow ThemePreset's member order. Each preset sets all nine fields
// and uses std::nullopt for a side with no fixed surface. Push order is the display order, and the
// first entry is the default.
std::vector<ThemePreset> makePresets() {
    std::vector<ThemePreset> presets;
    // Must stay first: defaultPreset returns front(), and byId falls back to it, so moving this
    // entry changes the fallback for unknown ids.
    presets.push_back({
        .id = "default",
        .name = QString::fromUtf8("기본"),
        .lightSeeds = seeds(0xFF4F7DF0, 0xFF4F7DF0, 0xFF9BB5FF),
        .darkSeeds = seeds(0xFF4F7DF0, 0xFF4F7DF0, 0xFF90CAF9),
        .previewColors = {argb(0xFF4F7DF0), argb(0xFF9BB5FF), argb(0xFFE9EEF9)},
        .lightSurface = std::nullopt,
        .darkSurface = std::nullopt,
        .lightExtraColors = extras(0xFF2E7D32, 0xFFF57C00, 0xFF1565C0, 0x426495ED, 0x33E9EEF9),
        .darkExtraColors = extras(0xFF81C784, 0xFFFFB74D, 0xFF90CAF9, 0x3890CAF9, 0x332B2F36),
    });
    presets.push_back({
        .id = "sakura",
        .name = QString::fromUtf8("벚꽃"),
        .lightSeeds = seeds(0xFFFF6FAE, 0xFFFFF6EE, 0xFFB83B6A),
        .darkSeeds = seeds(0xFFB83B6A, 0xFFFF80AB, 0xFFFFF6EE),
        .previewColors = {argb(0xFFFDEBEF), argb(0xFFB83B6A), argb(0xFFFFF6EE)},
        .lightSurface = surface(0xFFFDEBEF, 0xFFFFF6EE, 0xFFB83B6A),
        .darkSurface = surface(0xFF0B0B10, 0xFF101217, 0xFFFFCFDA),
        .lightExtraColors = extras(0xFF2E7D32, 0xFFB83B6A, 0xFFD81B60, 0x42FF6FAE, 0x26FF6FAE),
        .darkExtraColors = extras(0xFF81C784, 0xFFFF80AB, 0xFFFF80AB, 0x38FF80AB, 0x26101217),
    });
    // The previewColors here repeat the light surface's three colours (background, accent,
    // surface) and are not taken from the seeds.
    presets.push_back({
        .id = "sunset",
        .name = QString::fromUtf8("노을"),
        .lightSeeds = seeds(0xFFFF7A18, 0xFF2B6CB0, 0xFFBEE3F8),
        .darkSeeds = seeds(0xFF1E3A8A, 0xFFFF7A18, 0xFF60A5FA),
        .previewColors = {argb(0xFFFDEAE7), argb(0xFFCCC3EE), argb(0xFFFDE7E6)},
        .lightSurface = surface(0xFFFDEAE7, 0xFFFDE7E6, 0xFFCCC3EE),
        .darkSurface = surface(0xFF555D70, 0xFF6B647D, 0xFFFDB280),
        .lightExtraColors = extras(0xFF2E7D32, 0xFFFF7A18, 0xFF2B6CB0, 0x422B6CB0, 0x26FF7A18),
        // The selected day in the dusk accent, today in a faint amber, like the light side's pair.
        .darkExtraColors = extras(0xFF81C784, 0xFFFFB74D, 0xFF90CAF9, 0x38FDB280, 0x26FFB74D),
    });
    // A deep indigo night with star-gold highlights; the dark side is a fixed midnight surface.
    presets.push_back({
        .id = "nightSky",
        .name = QString::fromUtf8("밤하늘"),
        .lightSeeds = seeds(0xFF3949AB, 0xFF5C6BC0, 0xFFFFD54F),
        .darkSeeds = seeds(0xFF7986CB, 0xFF9FA8DA, 0xFFFFE082),
        .previewColors = {argb(0xFF1A237E), argb(0xFF3949AB), argb(0xFFFFD54F)},
        .lightSurface = std::nullopt,
        .darkSurface = surface(0xFF0B1026, 0xFF151C3B, 0xFFFFD97A),
        .lightExtraColors = extras(0xFF2E7D32, 0xFF3949AB, 0xFF1565C0, 0x423949AB, 0x26FFD54F),
        .darkExtraColors = extras(0xFF81C784, 0xFFFFE082, 0xFF9FA8DA, 0x38FFE082, 0x269FA8DA),
    });
    // Soft lilac; the light side has a fixed pale-violet surface.
    presets.push_back({
        .id = "lavender",
        .name = QString::fromUtf8("라일락"),
        .lightSeeds = seeds(0xFF9575CD, 0xFFB39DDB, 0xFFF48FB1),
        .darkSeeds = seeds(0xFFB39DDB, 0xFFD1C4E9, 0xFFF8BBD0),
        .previewColors = {argb(0xFFF3E5F5), argb(0xFF9575CD), argb(0xFFEDE7F6)},
        .lightSurface = surface(0xFFF3ECFA, 0xFFFCF8FF, 0xFF7E57C2),
        .darkSurface = std::nullopt,
        .lightExtraColors = extras(0xFF2E7D32, 0xFF7E57C2, 0xFFAB47BC, 0x427E57C2, 0x26B39DDB),
        .darkExtraColors = extras(0xFF81C784, 0xFFD1C4E9, 0xFFCE93D8, 0x38D1C4E9, 0x26B39DDB),
    });
    // Fizzy cyan and sky blue, seeded on both sides.
    presets.push_back({
        .id = "soda",
        .name = QString::fromUtf8("소다"),
        .lightSeeds = seeds(0xFF00ACC1, 0xFF4FC3F7, 0xFFB2EBF2),
        .darkSeeds = seeds(0xFF4DD0E1, 0xFF81D4FA, 0xFF80DEEA),
        .previewColors = {argb(0xFFE0F7FA), argb(0xFF00ACC1), argb(0xFF4FC3F7)},
        .lightSurface = std::nullopt,
        .darkSurface = std::nullopt,
        .lightExtraColors = extras(0xFF2E7D32, 0xFF00ACC1, 0xFF0277BD, 0x4200ACC1, 0x264FC3F7),
        .darkExtraColors = extras(0xFF81C784, 0xFF80DEEA, 0xFF81D4FA, 0x3880DEEA, 0x2681D4FA),
    });
    // Mint on chocolate: a pale mint page in light, a cocoa page with mint accents in dark.
    presets.push_back({
        .id = "mintChoco",
        .name = QString::fromUtf8("민트초코"),
        .lightSeeds = seeds(0xFF3EB489, 0xFF6D4C41, 0xFFA5D6A7),
        .darkSeeds = seeds(0xFF7FD8BE, 0xFFA1887F, 0xFF5D4037),
        .previewColors = {argb(0xFFE0F5EC), argb(0xFF3EB489), argb(0xFF5D4037)},
        .lightSurface = surface(0xFFE3F4EC, 0xFFF5FBF8, 0xFF2E9C74),
        .darkSurface = surface(0xFF2B1D18, 0xFF38271F, 0xFF7FD8BE),
        .lightExtraColors = extras(0xFF2E7D32, 0xFF3EB489, 0xFF6D4C41, 0x423EB489, 0x266D4C41),
        .darkExtraColors = extras(0xFF81C784, 0xFF7FD8BE, 0xFFBCAAA4, 0x387FD8BE, 0x26BCAAA4),
    });
    // Returned by value. all() stores the result in a static, so this runs once per process.
    return presets;
}

}  // namespace

// A function-local static is initialised on the first call, thread-safely since C++11, and is
// never rebuilt. References returned by all(), byId and defaultPreset therefore stay valid for the
// program's life.
const std::vector<ThemePreset>& ThemePresets::all() {
    static const std::vector<ThemePreset> presets = makePresets();
    return presets;
}

// The vector is never empty, because makePresets always pushes seven entries, so front() is well
// defined.
const ThemePreset& ThemePresets::defaultPreset() {
    return all().front();
}

// Linear scan over the table. For example, " soda\n" trims to "soda" and matches, while an empty
// or unknown id ends at defaultPreset().
const ThemePreset& ThemePresets::byId(const QString& id) {
    const QString trimmed = id.trimmed();
    for (const ThemePreset& preset : all()) {
        if (preset.id == trimmed)
            return preset;
    }
    return defaultPreset();
}

}  // namespace lumaplan
