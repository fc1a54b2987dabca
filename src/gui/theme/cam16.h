#pragma once

#include <QRgb>

// The hue (degrees, 0 to 360) and chroma of an sRGB colour in the CAM16 appearance model,
// under the standard viewing conditions.
struct Cam16 {
    double hue;
    double chroma;

    static Cam16 fromArgb(QRgb argb);
};
