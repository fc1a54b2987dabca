#include "gui/controls/bundled_pictures.h"

#include "core/diagnostics/log_categories.h"
#include "gui/controls/bundled_picture.h"

extern const BundledPicture eraserPicture;

BundledPictures::BundledPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

// Drawn at their own size: the screens scale them, and ask for no other.
QImage BundledPictures::requestImage(const QString &name, QSize *size, const QSize &) {
    if (name != QLatin1StringView("eraser")) {
        qCWarning(lcGui).noquote() << "no picture" << name << "in the program";
        return QImage();
    }
    const BundledPicture &picture = eraserPicture;
    // Over the program's own memory, never copied: the image is only read.
    const QImage image(reinterpret_cast<const uchar *>(picture.pixels), picture.width,
                       picture.height, qsizetype(picture.width) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    if (size)
        *size = image.size();
    return image;
}
