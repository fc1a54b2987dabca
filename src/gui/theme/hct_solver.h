#pragma once

#include <QRgb>

// The sRGB colour with the given HCT hue and tone whose chroma is nearest the requested one:
// exact when sRGB can show it, otherwise the most colourful one on the gamut's edge.
QRgb solveHct(double hueDegrees, double chroma, double lstar);
