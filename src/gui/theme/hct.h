#pragma once

#include <QRgb>

// Hue and chroma from CAM16, tone from CIE L*: changing tone alone keeps the perceived hue and
// colourfulness, and tone differences predict contrast.
struct Hct {
    double hue;
    double chroma;
    double tone;

    static Hct fromArgb(QRgb argb);
    // Chroma beyond what sRGB can show at this hue and tone is reduced to the most there is.
    QRgb toArgb() const;
};
