/*
 * Decodes UTF-8 and refuses the input as a whole when any of it is invalid, so no replacement
 * characters slip into the text. Both public functions use the same decoder, but one drops an
 * initial byte order mark and returns nothing on bad bytes, while the other keeps the mark and
 * throws.
 */
#include "infrastructures/strict_utf8.h"

#include "domains/errors.h"

#include <QFile>
#include <QStringDecoder>

namespace {

std::optional<QString> decode(const QByteArray &bytes, QStringDecoder::Flags flags) {
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold it
    // back and wait for more bytes.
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading breaks off, so only error() tells a partial
    // file from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // A file's byte order mark is part of its text: the AWS tools read it as such.
    std::optional<QString> text = decode(bytes, QStringDecoder::Flag::ConvertInitialBom);
    if (!text)
        throw FileError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return std::move(*text);
}
