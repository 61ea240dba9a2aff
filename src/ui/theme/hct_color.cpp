/*
 * Converts colours between sRGB and a hue, chroma and tone description. Tone is the CIE L* of the
 * colour's luminance; hue and chroma come from a CAM16 model under one fixed set of viewing
 * conditions, built once. fromArgb is the closed-form forward direction. from relies on solve,
 * which bisects CAM16 lightness J for the wanted tone and, when that chroma cannot be reached,
 * bisects the chroma downward. contrastRatio uses relative luminance alone.
 */
#include "ui/theme/hct_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace lumaplan {

namespace {

using Vec3 = std::array<double, 3>;

constexpr double kPi = std::numbers::pi;

// Maps linear sRGB on 0..100 to XYZ; the middle row yields luminance Y, which tone and contrast
// read as element [1].
constexpr double kSrgbToXyz[3][3] = {
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
};
constexpr double kXyzToSrgb[3][3] = {
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
};
// CAT16 chromatic adaptation (XYZ to cone responses) and its inverse.
constexpr double kCat16[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};
constexpr double kCat16Inverse[3][3] = {
    {1.86206786, -1.01125463, 0.14918677},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.04996444},
};
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};

Vec3 multiply(const double (&m)[3][3], const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Wraps a hue into [0, 360). fmod keeps the sign, so -30 becomes 330 and 370 becomes 10.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double signum(double x) {
    return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

// sRGB channel (0..255) to linear RGB (0..100), and back with rounding and clamping.
double linearized(int component) {
    // The output is on a 0..100 scale: 255 gives 100 and 0 gives 0, and below the threshold the
    // curve is linear.
    const double normalized = component / 255.0;
    return (normalized <= 0.040449936 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4)) *
           100.0;
}

int delinearized(double component) {
    const double normalized = component / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Rounded and clamped, so linear values above 100 or below 0 from out-of-gamut colours become
    // 255 or 0 rather than wrapping.
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

Vec3 xyzFromArgb(QRgb argb) {
    return multiply(kSrgbToXyz, {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))});
}

QRgb argbFromXyz(const Vec3& xyz) {
    const Vec3 rgb = multiply(kXyzToSrgb, xyz);
    return qRgb(delinearized(rgb[0]), delinearized(rgb[1]), delinearized(rgb[2]));
}

constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labInvF(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

// For tone 50, (50 + 16) / 116 = 0.569, which cubed is 0.184, so Y is about 18.4; tone 100 gives Y
// 100.
double yFromLstar(double lstar) {
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}
double lstarFromY(double y) {
    return 116.0 * labF(y / 100.0) - 16.0;
}

// The standard viewing conditions: sRGB white, adapting luminance of a mid-grey at 200 lux, a
// mid-grey background, average surround, no discounting of the illuminant.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static const ViewingConditions& standard() {
        static const ViewingConditions conditions = make();
        return conditions;
    }

    static ViewingConditions make() {
        ViewingConditions vc{};
        // Works out to (200 / pi) × 0.184, about 11.7.
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 rgbW = multiply(kCat16, kWhitePointD65);
        // Surround 2 makes f 1.0, so c is 0.69 and nc is 1.0.
        const double f = 0.8 + surround / 10.0;
        vc.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                        : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        vc.nc = f;
        for (int i = 0; i < 3; ++i)
            vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        vc.flRoot = std::pow(vc.fl, 0.25);
        // n is the background's Y relative to white, about 0.184 here, which makes z about 1.91.
        vc.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
        vc.z = 1.48 + std::sqrt(vc.n);
        vc.nbb = 0.725 / std::pow(vc.n, 0.2);
        vc.ncb = vc.nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // aw is the achromatic response of the white point; dividing by it in fromArgb puts white
        // at J 100.
        vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
        return vc;
    }
};

struct Cam16 {
    double hue;
    double chroma;
    double j;
    // CAM16-UCS coordinates, for colour distances.
    double jstar, astar, bstar;

    static Cam16 fromJch(double j, double chroma, double hue) {
        const auto& vc = ViewingConditions::standard();
        // Chroma becomes colourfulness by the factor flRoot. J* and the compressed colourfulness,
        // placed at the hue angle, give the point that distance compares.
        const double m = chroma * vc.flRoot;
        const double hueRadians = hue * kPi / 180.0;
        const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
        return {hue, chroma, j, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
    }

    static Cam16 fromArgb(QRgb argb) {
        const auto& vc = ViewingConditions::standard();
        const Vec3 cone = multiply(kCat16, xyzFromArgb(argb));
        Vec3 adapted;
        for (int i = 0; i < 3; ++i) {
            const double d = vc.rgbD[i] * cone[i];
            const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
            // abs before pow and the sign restored afterwards keep negative cone values negative
            // instead of sending a negative base to pow.
            adapted[i] = signum(d) * 400.0 * af / (af + 27.13);
        }
        const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
        const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
        const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
        const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
        const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
        const double ac = p2 * vc.nbb;
        // J is the achromatic response relative to aw: white gives 100, and black, whose responses
        // are all 0, gives 0.
        const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
        const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
        const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
        const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
        const double t = p1 * std::hypot(a, b) / (u + 0.305);
        const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
        // Chroma scales with the square root of J / 100, so any colour at J 0 has chroma 0.
        const double chroma = alpha * std::sqrt(j / 100.0);
        return fromJch(j, chroma, hue);
    }

    double distance(const Cam16& other) const {
        const double dE = std::sqrt((jstar - other.jstar) * (jstar - other.jstar) +
                                    (astar - other.astar) * (astar - other.astar) +
                                    (bstar - other.bstar) * (bstar - other.bstar));
        // The Euclidean distance is compressed by a power of 0.63; identical points give 0.
        return 1.41 * std::pow(dE, 0.63);
    }

    // The sRGB colour of this appearance, channels clamped into range.
    QRgb viewed() const {
        const auto& vc = ViewingConditions::standard();
        // Zero chroma or zero J gives alpha 0 instead of dividing by sqrt(0).
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hueRadians = hue * kPi / 180.0;
        const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hueRadians);
        const double hCos = std::cos(hueRadians);
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const Vec3 adapted = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                              (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                              (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        Vec3 cone;
        for (int i = 0; i < 3; ++i) {
            // A response beyond 400 in magnitude makes the quotient negative; max clamps it to 0
            // so pow never gets a negative base.
            const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
            cone[i] = signum(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
        }
        // Channels are clamped by delinearized, so the returned colour can differ from this
        // appearance; findCamByJ measures that difference.
        return argbFromXyz(multiply(kCat16Inverse, cone));
    }
};

// Searches CAM16 lightness J for a colour of the given hue and chroma whose L* is the given tone;
// none when every candidate is out of gamut by more than a just-noticeable difference.
std::optional<Cam16> findCamByJ(double hue, double chroma, double lstar) {
    double low = 0.0;
    double high = 100.0;
    double bestDl = 1000.0;
    double bestDe = 1000.0;
    std::optional<Cam16> best;
    // Bisects J over 0..100 down to a width of 0.01, about 14 rounds, steering by whether the
    // clipped colour's L* is below or above the target.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QRgb clipped = Cam16::fromJch(mid, chroma, hue).viewed();
        const double clippedLstar = HctColor::lstarFromArgb(clipped);
        const double dL = std::abs(lstar - clippedLstar);
        // A candidate counts only within 0.2 of the wanted tone, and only if its clipped colour
        // lies within 1.0 of itself turned back to the wanted hue. Of those candidates, the one
        // with the smallest distance is kept, with later ones winning ties.
        if (dL < 0.2) {
            const Cam16 clippedCam = Cam16::fromArgb(clipped);
            const double dE = clippedCam.distance(Cam16::fromJch(clippedCam.j, clippedCam.chroma, hue));
            if (dE <= 1.0 && dE <= bestDe) {
                bestDl = dL;
                bestDe = dE;
                best = clippedCam;
            }
        }
        // bestDl and bestDe change only together with best, so the loop stops early only on a
        // perfect match.
        if (bestDl == 0.0 && bestDe == 0.0)
            break;
        if (clippedLstar < lstar) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return best;
}

QRgb solve(double hue, double chroma, double lstar) {
    // Below chroma 1, or at a tone that rounds to 0 or 100, the answer is the grey of that tone;
    // for example, tone 99.6 rounds to 100 and gives the grey of L* 99.6.
    if (chroma < 1.0 || std::round(lstar) <= 0.0 || std::round(lstar) >= 100.0) {
        return HctColor::argbFromLstar(lstar);
    }
    hue = sanitizeDegrees(hue);
    // The requested chroma first; when it does not exist at this tone, bisect for the highest one that does.
    if (auto exact = findCamByJ(hue, chroma, lstar))
        return exact->viewed();
    double low = 0.0;
    double high = chroma;
    double mid = chroma / 2.0;
    std::optional<Cam16> answer;
    // Each chroma found raises low and each miss lowers high until they are less than 0.4 apart.
    // answer then holds the highest chroma found, and finding none falls back to grey.
    while (std::abs(low - high) >= 0.4) {
        if (auto candidate = findCamByJ(hue, mid, lstar)) {
            answer = candidate;
            low = mid;
        } else {
            high = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    return answer ? answer->viewed() : HctColor::argbFromLstar(lstar);
}

double relativeLuminanceOf(QRgb argb) {
    // Y on a 0..1 scale: white gives 1 and black gives 0.
    return xyzFromArgb(argb)[1] / 100.0;
}

}  // namespace

HctColor::HctColor(double hue, double chroma, double tone, QRgb argb)
    : m_hue(hue), m_chroma(chroma), m_tone(tone), m_argb(argb) {}

HctColor HctColor::fromArgb(QRgb argb) {
    // Rebuilding the value with qRgb makes alpha opaque, so the stored argb never carries the
    // input's transparency.
    argb = qRgb(qRed(argb), qGreen(argb), qBlue(argb));
    const Cam16 cam = Cam16::fromArgb(argb);
    return HctColor(cam.hue, cam.chroma, lstarFromArgb(argb), argb);
}

HctColor HctColor::from(double hue, double chroma, double tone) {
    // The stored hue, chroma and tone are re-measured from the solved colour, so they can differ
    // from the request; for example, the chroma is lower when the requested one is out of gamut.
    return fromArgb(solve(hue, chroma, tone));
}

double HctColor::lstarFromArgb(QRgb argb) {
    return lstarFromY(xyzFromArgb(argb)[1]);
}

QRgb HctColor::argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

double HctColor::contrastRatio(QRgb a, QRgb b) {
    const double la = relativeLuminanceOf(a);
    const double lb = relativeLuminanceOf(b);
    // Putting the larger luminance on top keeps the result at least 1 whatever the argument order;
    // white against black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace lumaplan
