#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>

// Build step: turns a PNG into C++ source of its pixels, premultiplied as the scene graph draws
// them, so that the window shows its pictures without decoding them at every start.
// picture_pixels PNG SYMBOL OUTPUT
int main(int argc, char *argv[]) {
    if (argc != 4) {
        std::fputs("usage: picture_pixels PNG SYMBOL OUTPUT\n", stderr);
        return 2;
    }
    const QString input = QFile::decodeName(argv[1]);
    const QImage picture =
        QImage(input, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        std::fprintf(stderr, "picture_pixels: cannot read %s as PNG\n", argv[1]);
        return 1;
    }
    QByteArray source = "// Generated from " + QFile::encodeName(QFileInfo(input).fileName()) +
                        " by picture_pixels.\n#include \"gui/controls/bundled_picture.h\"\n\n"
                        "namespace {\n\nconst quint32 pixels[] = {";
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            source += ((x % 8) ? " 0x" : "\n    0x") + QByteArray::number(line[x], 16) + ',';
    }
    source += "\n};\n\n} // namespace\n\nextern const BundledPicture " + QByteArray(argv[2]) + "{" +
              QByteArray::number(picture.width()) + ", " + QByteArray::number(picture.height()) +
              ", pixels};\n";
    QFile output(QFile::decodeName(argv[3]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(source) != source.size() || !output.flush()) {
        std::fprintf(stderr, "picture_pixels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
