/*
 * Offers one fixed set of colours and an animation duration to QML as a singleton. The constructor
 * computes the colours from the seed and the getters only hand them out; there are no setters or
 * change signals, which is what lets the properties be CONSTANT.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours of the light scheme of the application's seed, for the QML to look up.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    // Laid out as alpha, red, green, blue: FF is opaque, then 0x67 = 103, 0x3A = 58 and 0xB7 =
    // 183.
    static constexpr QRgb seed = 0xFF673AB7;

    // The default argument lets the QML engine construct the singleton by itself.
    explicit Theme(QObject *parent = nullptr);

    QColor primary() const { return _primary; }
    QColor onPrimary() const { return _onPrimary; }
    QColor secondary() const { return _secondary; }
    QColor surface() const { return _surface; }
    QColor onSurface() const { return _onSurface; }
    QColor outline() const { return _outline; }
    QColor inversePrimary() const { return _inversePrimary; }
    QColor error() const { return _error; }
    QColor tertiary() const { return _tertiary; }
    // Does not depend on the seed, unlike the colours.
    int animationDuration() const { return 200; }

private:
    // Written only in the constructor; changing one later would go unnoticed by QML bindings.
    QColor _primary, _onPrimary, _secondary, _surface, _onSurface, _outline, _inversePrimary,
        _error, _tertiary;
};
