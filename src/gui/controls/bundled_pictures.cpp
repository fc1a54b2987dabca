#include "gui/controls/bundled_pictures.h"

#include "core/diagnostics/log_categories.h"
#include "gui/controls/bundled_picture.h"

#include <utility>

// Made by the build from assets/NAME.png.
extern const BundledPicture picture_eraser;

namespace {

const std::pair<QLatin1StringView, const BundledPicture *> pictures[] = {
    {QLatin1StringView("eraser"), &picture_eraser},
};

} // namespace

BundledPictures::BundledPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

// Drawn at their own size: the screens scale them, and ask for no other.
QImage BundledPictures::requestImage(const QString &name, QSize *size, const QSize &) {
    for (const auto &[pictureName, picture] : pictures) {
        if (name != pictureName)
            continue;
        // Over the program's own memory, never copied: the image is only read.
        const QImage image(reinterpret_cast<const uchar *>(picture->pixels), picture->width,
                           picture->height, qsizetype(picture->width) * 4,
                           QImage::Format_ARGB32_Premultiplied);
        if (size)
            *size = image.size();
        return image;
    }
    qCWarning(lcGui).noquote() << "no picture" << name << "in the program";
    return QImage();
}
