#pragma once

#include "gui/theme/hct.h"

// Every tone of one hue and chroma.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}

    QRgb tone(double lstar) const { return Hct{_hue, _chroma, lstar}.toArgb(); }

private:
    double _hue;
    double _chroma;
};
