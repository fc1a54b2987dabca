#pragma once

#include "gui/theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The colours of the application seed's light or dark scheme, for the QML to look up. Every
// colour changes with dark, so that the whole window turns at once.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    // Text on the primary colour, as the action button's label.
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    // The circle and letter of a tile without an icon.
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    // Secondary text: at least 4.5:1 on the surface and on a highlighted row.
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    // An application's tile, pressed, and the name on it: white and black on the light
    // surface, a raised tone of the neutral palette on the dark one.
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor pressedCard READ pressedCard NOTIFY changed)
    Q_PROPERTY(QColor onCard READ onCard NOTIFY changed)
    // The thin outline of an input field.
    Q_PROPERTY(QColor fieldOutline READ fieldOutline NOTIFY changed)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    static constexpr QRgb seed = 0xFF673AB7;

    // No default constructor, so that QML takes its theme from create.
    explicit Theme(QObject *parent);

    // The theme lent to this engine by lendTo, else a light one of the engine's own.
    static Theme *create(QQmlEngine *engine, QJSEngine *);
    // The QML of this engine draws with this theme, which outlives the engine.
    void lendTo(QQmlEngine &engine);

    bool dark() const { return _dark; }
    void setDark(bool dark);

    QColor primary() const { return color(_scheme.primary); }
    QColor onPrimary() const { return color(_scheme.onPrimary); }
    QColor primaryContainer() const { return color(_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return color(_scheme.onPrimaryContainer); }
    QColor surface() const { return color(_scheme.surface); }
    QColor onSurface() const { return color(_scheme.onSurface); }
    QColor onSurfaceVariant() const { return color(_scheme.onSurfaceVariant); }
    QColor inversePrimary() const { return color(_scheme.inversePrimary); }
    QColor error() const { return color(_scheme.error); }
    QColor card() const { return _dark ? color(_scheme.inverseOnSurface) : QColor(Qt::white); }
    QColor pressedCard() const {
        return _dark ? color(_scheme.surfaceVariant) : QColor(0xF2, 0xF2, 0xF2);
    }
    QColor onCard() const { return _dark ? onSurface() : QColor(Qt::black); }
    QColor fieldOutline() const { return _dark ? color(_scheme.outline) : QColor(Qt::black); }
    int animationDuration() const { return 200; }

signals:
    void changed();

private:
    static QColor color(QRgb argb) { return QColor::fromRgba(argb); }

    bool _dark = false;
    ColorScheme _scheme;
};
