#pragma once

#include <QRgb>

// The Material 3 light and dark colour schemes of a seed colour, from its core tonal palettes.
struct ColorScheme {
    QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
    QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QRgb error, onError, errorContainer, onErrorContainer;
    QRgb background, onBackground, surface, onSurface, surfaceVariant, onSurfaceVariant;
    QRgb outline, outlineVariant, shadow, scrim;
    QRgb inverseSurface, inverseOnSurface, inversePrimary;

    static ColorScheme light(QRgb seed);
    static ColorScheme dark(QRgb seed);
};
