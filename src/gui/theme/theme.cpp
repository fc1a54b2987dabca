/*
 * Holds the scheme the QML draws with and replaces it whole when dark changes. An engine gets the
 * theme lent to it, so lendTo has to run before its QML first uses Theme.
 */
#include "gui/theme/theme.h"

#include <QQmlEngine>

namespace {

// Where an engine keeps the theme lent to it.
constexpr char lentTheme[] = "quillmereTheme";

} // namespace

Theme::Theme(QObject *parent) : QObject(parent), _scheme(ColorScheme::light(seed)) {}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *) {
    if (auto *theme = engine->property(lentTheme).value<Theme *>()) {
        // Otherwise the engine would take the lent theme as its own and delete it.
        QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
        return theme;
    }
    return new Theme(nullptr);
}

void Theme::lendTo(QQmlEngine &engine) {
    engine.setProperty(lentTheme, QVariant::fromValue(this));
}

void Theme::setDark(bool dark) {
    if (_dark == dark)
        return;
    _dark = dark;
    // Replaced before the signal, because bindings read the colours again while it is emitted.
    _scheme = dark ? ColorScheme::dark(seed) : ColorScheme::light(seed);
    emit changed();
}
