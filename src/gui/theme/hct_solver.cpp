#include "gui/theme/hct_solver.h"

#include "gui/theme/color_math.h"
#include "gui/theme/viewing_conditions.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

using color_math::LinearRgb;

namespace {

using Matrix = std::array<LinearRgb, 3>;
constexpr double pi = std::numbers::pi;

// Linear sRGB to cone responses, with the standard conditions' white adaptation and FL/100
// folded in, and its inverse. Kept as published rather than derived: deriving them at run time
// moves last bits, and with them the odd channel value.
constexpr Matrix scaledDiscountFromLinrgb{{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
constexpr Matrix linrgbFromScaledDiscount{{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr LinearRgb yFromLinrgb{0.2126, 0.7152, 0.0722};

LinearRgb multiply(const LinearRgb &row, const Matrix &m) {
    return {row[0] * m[0][0] + row[1] * m[0][1] + row[2] * m[0][2],
            row[0] * m[1][0] + row[1] * m[1][1] + row[2] * m[1][2],
            row[0] * m[2][0] + row[1] * m[2][1] + row[2] * m[2][2]};
}

double luminance(const LinearRgb &linrgb) {
    return yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
}

// Plane i separates channel values i and i + 1, in linear light: crossing one is the only
// way a gamut-edge search can change the colour it finally rounds to.
const std::array<double, 255> &criticalPlanes() {
    static const auto planes = [] {
        std::array<double, 255> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = color_math::linearized(static_cast<double>(i) + 0.5);
        return result;
    }();
    return planes;
}

double sanitizeRadians(double angle) {
    return std::fmod(angle + pi * 8, pi * 2);
}

double chromaticAdaptation(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return color_math::signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted) {
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return color_math::signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue in radians, -π to π.
double hueOf(const LinearRgb &linrgb) {
    const LinearRgb scaled = multiply(linrgb, scaledDiscountFromLinrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

LinearRgb setCoordinate(const LinearRgb &source, double coordinate, const LinearRgb &target,
                        std::size_t axis) {
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x) {
    return 0.0 <= x && x <= 100.0;
}

// The plane of luminance y meets the twelve edges of the RGB cube in a polygon; vertex n sits
// on edge n, if that edge reaches y at all.
std::optional<LinearRgb> nthVertex(double y, int n) {
    const auto [kR, kG, kB] = yFromLinrgb;
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    LinearRgb vertex;
    double free = 0;
    if (n < 4) {
        free = (y - coordA * kG - coordB * kB) / kR;
        vertex = {free, coordA, coordB};
    } else if (n < 8) {
        free = (y - coordB * kR - coordA * kB) / kG;
        vertex = {coordB, free, coordA};
    } else {
        free = (y - coordA * kR - coordB * kG) / kB;
        vertex = {coordA, coordB, free};
    }
    if (!isBounded(free))
        return std::nullopt;
    return vertex;
}

// Two adjacent vertices of that polygon whose hues bracket the target hue.
std::pair<LinearRgb, LinearRgb> bisectToSegment(double y, double targetHue) {
    LinearRgb left{};
    LinearRgb right{};
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const std::optional<LinearRgb> mid = nthVertex(y, n);
        if (!mid)
            continue;
        const double midHue = hueOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

double criticalPlaneBelow(double x) {
    return std::floor(x - 0.5);
}

double criticalPlaneAbove(double x) {
    return std::ceil(x - 0.5);
}

// Narrows the bracketing segment to the target hue, one channel at a time, stepping only
// between critical planes: finer steps could not change the rounded colour.
LinearRgb bisectToLimit(double y, double targetHue) {
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        const double leftChannel = color_math::delinearizedExact(left[axis]);
        const double rightChannel = color_math::delinearizedExact(right[axis]);
        double lPlane = 0;
        double rPlane = 0;
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(leftChannel);
            rPlane = criticalPlaneAbove(rightChannel);
        } else {
            lPlane = criticalPlaneAbove(leftChannel);
            rPlane = criticalPlaneBelow(rightChannel);
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const double mPlane = std::floor((lPlane + rPlane) / 2.0);
            const double coordinate = criticalPlanes()[static_cast<std::size_t>(mPlane)];
            const LinearRgb mid = setCoordinate(left, coordinate, right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Newton's method on CAM16 lightness J for the colour of this hue and chroma with luminance
// y; nothing when that colour lies outside sRGB.
std::optional<QRgb> findResultByJ(double hueRadians, double chroma, double y) {
    double j = std::sqrt(y) * 11.0;

    const ViewingConditions &vc = ViewingConditions::standard();
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const LinearRgb scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                               inverseChromaticAdaptation(bA)};
        const LinearRgb linrgb = multiply(scaled, linrgbFromScaledDiscount);
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return std::nullopt;
        const double fnj = luminance(linrgb);
        if (fnj <= 0)
            return std::nullopt;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return std::nullopt;
            return color_math::argbFromLinrgb(linrgb);
        }
        // fn(j) grows roughly as j², so 2 fn(j) / j stands in for its derivative.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return std::nullopt;
}

} // namespace

QRgb solveHct(double hueDegrees, double chroma, double lstar) {
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return color_math::argbFromLstar(lstar);
    double hue = std::fmod(hueDegrees, 360.0);
    if (hue < 0)
        hue += 360.0;
    const double hueRadians = hue / 180 * pi;
    const double y = color_math::yFromLstar(lstar);
    if (const std::optional<QRgb> exact = findResultByJ(hueRadians, chroma, y))
        return *exact;
    return color_math::argbFromLinrgb(bisectToLimit(y, hueRadians));
}
