#include "infrastructures/strict_utf8.h"

#include "domains/errors.h"

#include <QFile>
#include <QStringDecoder>

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString textOfUtf8(QByteArrayView bytes) {
    // A file's byte order mark is part of its text: the AWS tools read it as such.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray readStrictUtf8File(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (!bytes.isValidUtf8())
        throw FileError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return bytes;
}
