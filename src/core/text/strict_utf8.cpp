#include "core/text/strict_utf8.h"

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
