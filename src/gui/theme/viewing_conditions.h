#pragma once

#include <array>

// The CAM16 parameters that depend only on how a colour is viewed.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc;
    std::array<double, 3> rgbD;
    double fl, flRoot, z;

    // sRGB's D65 white, an average surround, a mid-grey (L* 50) background and an adapting
    // luminance of 200/π · Y(L* 50) / 100 cd/m²: a screen in an ordinarily lit room.
    static const ViewingConditions &standard();
};
