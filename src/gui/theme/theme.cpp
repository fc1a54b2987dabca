#include "gui/theme/theme.h"

#include "gui/theme/color_scheme.h"

Theme::Theme(QObject *parent) : QObject(parent) {
    const ColorScheme scheme = ColorScheme::light(seed);
    _primary = QColor::fromRgba(scheme.primary);
    _primaryContainer = QColor::fromRgba(scheme.primaryContainer);
    _onPrimaryContainer = QColor::fromRgba(scheme.onPrimaryContainer);
    _surface = QColor::fromRgba(scheme.surface);
    _onSurface = QColor::fromRgba(scheme.onSurface);
    _onSurfaceVariant = QColor::fromRgba(scheme.onSurfaceVariant);
    _inversePrimary = QColor::fromRgba(scheme.inversePrimary);
    _error = QColor::fromRgba(scheme.error);
}
