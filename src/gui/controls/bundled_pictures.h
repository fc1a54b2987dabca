#pragma once

#include <QQuickImageProvider>

// The window's own pictures, served as image://bundled/NAME. The build turns each into its
// pixels, so that none is decoded at start-up, and no image plugin is loaded to read one.
class BundledPictures : public QQuickImageProvider {
public:
    static constexpr auto providerId = "bundled";

    BundledPictures();

    QImage requestImage(const QString &name, QSize *size, const QSize &) override;
};
