/*
 * Converts UTF-8 bytes to text, either refusing malformed input or replacing it, and reads files
 * whose bytes must be valid UTF-8.
 */
#include "infrastructures/strict_utf8.h"

#include "domains/errors.h"
#include "infrastructures/regular_file.h"

#include <QStringDecoder>
#include <cerrno>

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy and converts when assigned to a QString, so hasError() has to come after
    // this line. Stateless makes a sequence cut off at the end an error instead of a remainder
    // kept for a next call.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString textOfUtf8(QByteArrayView bytes) {
    // A file's byte order mark is part of its text: the AWS tools read it as such.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // Malformed bytes do not fail here; they become U+FFFD.
    return decoder.decode(bytes);
}

QByteArray readStrictUtf8File(const QString &path) {
    std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, qt_error_string(ENOENT)));
    if (!bytes->isValidUtf8())
        throw FileError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return std::move(*bytes);
}
