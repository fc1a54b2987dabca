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
    // The circle and letter of a tile without an icon.
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    // Secondary text: at least 4.5:1 on the surface and on a highlighted row.
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    static constexpr QRgb seed = 0xFF673AB7;

    explicit Theme(QObject *parent = nullptr);

    QColor primary() const { return _primary; }
    QColor primaryContainer() const { return _primaryContainer; }
    QColor onPrimaryContainer() const { return _onPrimaryContainer; }
    QColor surface() const { return _surface; }
    QColor onSurface() const { return _onSurface; }
    QColor onSurfaceVariant() const { return _onSurfaceVariant; }
    QColor inversePrimary() const { return _inversePrimary; }
    QColor error() const { return _error; }
    int animationDuration() const { return 200; }

private:
    QColor _primary, _primaryContainer, _onPrimaryContainer, _surface, _onSurface,
        _onSurfaceVariant, _inversePrimary, _error;
};
