/*
 * Computes the CAM16 viewing parameters from a fixed white point, surround and background, and
 * shares them as one constant. The white's RGB responses yield the adaptation factors, and the
 * adapted, compressed white then yields its achromatic response, aw. ViewingConditions::standard()
 * runs make() on its first call and returns a reference to that same object from then on.
 */
#include "gui/theme/viewing_conditions.h"

#include "gui/theme/color_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

ViewingConditions make() {
    constexpr std::array<double, 3> whitePoint{95.047, 100.0, 108.883};
    const double adaptingLuminance =
        (200.0 / std::numbers::pi) * color_math::yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    const auto &[xw, yw, zw] = whitePoint;
    const double rW = xw * 0.401288 + yw * 0.650173 + zw * -0.051461;
    const double gW = xw * -0.250268 + yw * 1.204414 + zw * 0.045854;
    const double bW = xw * -0.002079 + yw * 0.048952 + zw * 0.953127;

    const double f = 0.8 + surround / 10.0;
    // A surround of 2.0 makes f 1.0, so the first branch applies with an amount of (1.0 - 0.9) *
    // 10 = 1, which gives c = 0.69.
    const double c =
        f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    const double d = std::clamp(
        f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    const std::array<double, 3> rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                                     d * (100.0 / bW) + 1.0 - d};

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);

    const double n = color_math::yFromLstar(backgroundLstar) / yw;
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);

    const std::array<double, 3> white{rW, gW, bW};
    std::array<double, 3> rgbA{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double factor = std::pow((fl * rgbD[i] * white[i]) / 100.0, 0.42);
        rgbA[i] = (400.0 * factor) / (factor + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;

    // The values are matched to the struct's fields by position, so both orders must change
    // together. nbb appears twice because ncb takes the same value, and f fills nc.
    return {n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

} // namespace

const ViewingConditions &ViewingConditions::standard() {
    static const ViewingConditions conditions = make();
    return conditions;
}
