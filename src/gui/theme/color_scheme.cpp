/*
 * Builds a seed's light and dark schemes by picking fixed tones from its core palettes, where tone
 * 0 is black and 100 is white. Both functions derive the palettes afresh from the seed and keep
 * nothing between calls. Each role draws on the same palette in both schemes and only its tone may
 * differ, so a switch between them keeps the hues.
 */
#include "gui/theme/color_scheme.h"

#include "gui/theme/core_palette.h"

// The variant surface at 90 carries content at 30, again 60 apart. The inverse roles borrow from
// the dark side: a surface of 20 with content at 95, and an inverse primary at 80, which is the
// dark scheme's primary.
ColorScheme ColorScheme::light(QRgb seed) {
    const CorePalette p = CorePalette::of(seed);
    // Roles sit at tone 40 with their content at 100; containers at 90 with content at 10.
    // Each pair is at least 60 tones apart, which keeps text on them legible.
    return {
        .primary = p.primary.tone(40),
        .onPrimary = p.primary.tone(100),
        .primaryContainer = p.primary.tone(90),
        .onPrimaryContainer = p.primary.tone(10),
        .secondary = p.secondary.tone(40),
        .onSecondary = p.secondary.tone(100),
        .secondaryContainer = p.secondary.tone(90),
        .onSecondaryContainer = p.secondary.tone(10),
        .tertiary = p.tertiary.tone(40),
        .onTertiary = p.tertiary.tone(100),
        .tertiaryContainer = p.tertiary.tone(90),
        .onTertiaryContainer = p.tertiary.tone(10),
        .error = p.error.tone(40),
        .onError = p.error.tone(100),
        .errorContainer = p.error.tone(90),
        .onErrorContainer = p.error.tone(10),
        .background = p.neutral.tone(99),
        .onBackground = p.neutral.tone(10),
        .surface = p.neutral.tone(99),
        .onSurface = p.neutral.tone(10),
        .surfaceVariant = p.neutralVariant.tone(90),
        .onSurfaceVariant = p.neutralVariant.tone(30),
        .outline = p.neutralVariant.tone(50),
        .outlineVariant = p.neutralVariant.tone(80),
        .shadow = p.neutral.tone(0),
        .scrim = p.neutral.tone(0),
        .inverseSurface = p.neutral.tone(20),
        .inverseOnSurface = p.neutral.tone(95),
        .inversePrimary = p.primary.tone(80),
    };
}

// Not every pair keeps the light scheme's distance of 60: the variant surface and the error
// container, both at 30 with content at 80, are 50 apart. Theme also takes its dark tiles from
// here, inverseOnSurface at 20 for a tile and surfaceVariant at 30 for a pressed one, so changing
// these tones changes the tiles.
ColorScheme ColorScheme::dark(QRgb seed) {
    const CorePalette p = CorePalette::of(seed);
    // The light scheme's tones mirrored: roles at 80 with their content at 20, containers at 30
    // with content at 90, on surfaces of tone 10. The error container's content stays at 80,
    // as in the reference palettes.
    return {
        .primary = p.primary.tone(80),
        .onPrimary = p.primary.tone(20),
        .primaryContainer = p.primary.tone(30),
        .onPrimaryContainer = p.primary.tone(90),
        .secondary = p.secondary.tone(80),
        .onSecondary = p.secondary.tone(20),
        .secondaryContainer = p.secondary.tone(30),
        .onSecondaryContainer = p.secondary.tone(90),
        .tertiary = p.tertiary.tone(80),
        .onTertiary = p.tertiary.tone(20),
        .tertiaryContainer = p.tertiary.tone(30),
        .onTertiaryContainer = p.tertiary.tone(90),
        .error = p.error.tone(80),
        .onError = p.error.tone(20),
        .errorContainer = p.error.tone(30),
        .onErrorContainer = p.error.tone(80),
        .background = p.neutral.tone(10),
        .onBackground = p.neutral.tone(90),
        .surface = p.neutral.tone(10),
        .onSurface = p.neutral.tone(90),
        .surfaceVariant = p.neutralVariant.tone(30),
        .onSurfaceVariant = p.neutralVariant.tone(80),
        .outline = p.neutralVariant.tone(60),
        .outlineVariant = p.neutralVariant.tone(30),
        .shadow = p.neutral.tone(0),
        .scrim = p.neutral.tone(0),
        .inverseSurface = p.neutral.tone(90),
        .inverseOnSurface = p.neutral.tone(20),
        .inversePrimary = p.primary.tone(40),
    };
}
