#pragma once

#include <QQuickImageProvider>

// The window's own pictures, served as image://bundled/NAME from the program's resources.
// Qt's own loader cannot tell a resource's format from its name and so loads every image
// plugin installed to ask each whether it reads the bytes; ours are PNG, and said so, which
// keeps those plugins out of the process.
class BundledPictures : public QQuickImageProvider {
public:
    static constexpr auto providerId = "bundled";

    BundledPictures();

    QImage requestImage(const QString &name, QSize *size, const QSize &) override;
};
