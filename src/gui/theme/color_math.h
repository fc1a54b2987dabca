#pragma once

#include <QRgb>
#include <array>

// Arithmetic shared by the colour models: the sRGB transfer curve and CIE lightness.
// Linear channels and Y run from 0 to 100.
namespace color_math {

using LinearRgb = std::array<double, 3>;

// -1, 0 or 1; unlike copysign it keeps zero unsigned, which decides the hue of black.
inline double signum(double x) {
    return x < 0 ? -1.0 : x == 0 ? 0.0 : 1.0;
}

// A 0..255 channel value, fractional ones included, to linear light.
double linearized(double component);
// The 0..255 channel value before rounding; the solver cuts gamut edges on its half-steps.
double delinearizedExact(double linear);
int delinearized(double linear);
QRgb argbFromLinrgb(const LinearRgb &linrgb);

double yFromLstar(double lstar);
double lstarFromArgb(QRgb argb);
QRgb argbFromLstar(double lstar);

} // namespace color_math
