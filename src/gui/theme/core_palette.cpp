#include "gui/theme/core_palette.h"

#include <algorithm>

CorePalette CorePalette::of(QRgb seed) {
    const Hct hct = Hct::fromArgb(seed);
    // Primary keeps a dull seed recognisably coloured; the rest stay quiet beside it. Tertiary
    // is a neighbouring hue for accents; error is a fixed red whatever the seed.
    return {
        TonalPalette(hct.hue, std::max(48.0, hct.chroma)),
        TonalPalette(hct.hue, 16),
        TonalPalette(hct.hue + 60, 24),
        TonalPalette(hct.hue, 4),
        TonalPalette(hct.hue, 8),
        TonalPalette(25, 84),
    };
}
