/*
 * Encodes text byte by byte from its UTF-8 form and joins the encoded names and values into a form
 * body.
 */
#include "core/net/form_encoding.h"

namespace {

bool isUnreserved(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

QByteArray formEncode(const QString &text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char byte : text.toUtf8()) {
        if (isUnreserved(byte)) {
            encoded += byte;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            // A plain char may be negative from 0x80 up and would give a negative index. The byte
            // 0xC3 gives the digits 12 and 3, so %C3.
            const auto value = static_cast<unsigned char>(byte);
            encoded += '%';
            encoded += hex[value >> 4];
            encoded += hex[value & 0x0F];
        }
    }
    return encoded;
}

QByteArray formEncodePairs(const FormPairs &pairs, EmptyValue emptyValue) {
    QByteArrayList parts;
    for (const auto &[name, value] : pairs) {
        QByteArray part = formEncode(name);
        // With an empty value, NameAlone writes a and NameAndEquals writes a=.
        if (!value.isEmpty() || emptyValue == EmptyValue::NameAndEquals)
            part += '=' + formEncode(value);
        parts.append(part);
    }
    return parts.join('&');
}
