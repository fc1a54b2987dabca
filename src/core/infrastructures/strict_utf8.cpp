#include "infrastructures/strict_utf8.h"

#include "domains/errors.h"
#include "infrastructures/regular_file.h"

#include <QStringDecoder>
#include <cerrno>

namespace {

std::optional<QString> decode(const QByteArray &bytes, QStringDecoder::Flags flags) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | flags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes) {
    return decode(bytes, {});
}

QString readStrictUtf8File(const QString &path) {
    const std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, qt_error_string(ENOENT)));
    // A file's byte order mark is part of its text: the AWS tools read it as such.
    std::optional<QString> text = decode(*bytes, QStringDecoder::Flag::ConvertInitialBom);
    if (!text)
        throw FileError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return std::move(*text);
}
