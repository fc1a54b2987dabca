/*
 * Fills the theme once, at construction, with the light scheme computed from the seed colour.
 */
#include "theme.h"

#include "color_scheme.h"

Theme::Theme(QObject *parent) : QObject(parent) {
    const ColorScheme scheme = ColorScheme::light(seed);
    // fromRgba keeps the alpha byte of the value, which QColor's plain QRgb constructor would
    // ignore.
    _primary = QColor::fromRgba(scheme.primary);
    _onPrimary = QColor::fromRgba(scheme.onPrimary);
    _secondary = QColor::fromRgba(scheme.secondary);
    _surface = QColor::fromRgba(scheme.surface);
    _onSurface = QColor::fromRgba(scheme.onSurface);
    _outline = QColor::fromRgba(scheme.outline);
    _inversePrimary = QColor::fromRgba(scheme.inversePrimary);
    _error = QColor::fromRgba(scheme.error);
    _tertiary = QColor::fromRgba(scheme.tertiary);
}
