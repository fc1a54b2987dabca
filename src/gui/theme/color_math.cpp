/*
 * Converts between sRGB channels, linear light and CIE lightness. A colour's lightness comes from
 * its linearized channels, weighted into the luminance Y and passed through labF; the way back
 * through labInvf and delinearized yields a grey.
 */
#include "gui/theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace color_math {

namespace {

// The two branches of labF meet here: at t = 216/24389 the cube root is 6/29, and (8 + 16) / 116
// is 6/29 too.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

// std::pow rather than std::cbrt: the published palettes were computed that way, and the
// last bit can move a channel across a rounding boundary.
double labF(double t) {
    return t > labEpsilon ? std::pow(t, 1.0 / 3.0) : (labKappa * t + 16) / 116;
}

double labInvf(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > labEpsilon ? ft3 : (116 * ft - 16) / labKappa;
}

} // namespace

double linearized(double component) {
    const double normalized = component / 255.0;
    // This is 0.0031308 times 12.92, so both directions change branch at the same colour.
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearizedExact(double linear) {
    const double normalized = linear / 100.0;
    const double encoded = normalized <= 0.0031308
                               ? normalized * 12.92
                               : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double linear) {
    // Out-of-range light is cut to the nearest end: -1 gives 0 and 101 gives 255.
    return static_cast<int>(std::clamp(std::round(delinearizedExact(linear)), 0.0, 255.0));
}

QRgb argbFromLinrgb(const LinearRgb &linrgb) {
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

double yFromLstar(double lstar) {
    // For example, lightness 50 gives (66 / 116) cubed, about 0.184, so Y is about 18.4.
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromArgb(QRgb argb) {
    const double y = linearized(qRed(argb)) * 0.2126 + linearized(qGreen(argb)) * 0.7152 +
                     linearized(qBlue(argb)) * 0.0722;
    return 116.0 * labF(y / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

} // namespace color_math
