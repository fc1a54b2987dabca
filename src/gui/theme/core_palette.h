#pragma once

#include "gui/theme/tonal_palette.h"

// The six palettes a scheme draws its colours from, all derived from one seed colour.
struct CorePalette {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;

    static CorePalette of(QRgb seed);
};
