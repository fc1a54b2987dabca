/*
 * Splits a colour into hue, chroma and tone, and leaves the way back to the solver.
 */
#include "gui/theme/hct.h"

#include "gui/theme/cam16.h"
#include "gui/theme/color_math.h"
#include "gui/theme/hct_solver.h"

Hct Hct::fromArgb(QRgb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, color_math::lstarFromArgb(argb)};
}

QRgb Hct::toArgb() const {
    return solveHct(hue, chroma, tone);
}
