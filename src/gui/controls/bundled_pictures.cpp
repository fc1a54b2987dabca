#include "gui/controls/bundled_pictures.h"

#include "core/diagnostics/log_categories.h"

#include <QImageReader>

BundledPictures::BundledPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

// Drawn at their own size: the screens scale them, and ask for no other.
QImage BundledPictures::requestImage(const QString &name, QSize *size, const QSize &) {
    // A name, never a path into the rest of the resources.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QImage();
    QImageReader reader(QStringLiteral(":/Quillmere/assets/%1.png").arg(name), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        qCWarning(lcGui).noquote()
            << "no picture" << name << "in the program:" << reader.errorString();
    if (size)
        *size = picture.size();
    return picture;
}
