/*
 * Parses the head of an HTTP/1.x request from a growing buffer and is strict where two readers
 * could disagree. readRequestHead waits for the blank line, checks the request line and then each
 * field, and works out whether the connection closes afterwards. Field names are stored in lower
 * case, so lookups must use lower case too.
 */
#include "cli/exec/request_head.h"

namespace {

bool isToken(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

// Visible characters, spaces and tabs only: a field value with another control character
// (a bare CR, a NUL) is a request built to confuse.
bool isFieldValue(QByteArrayView text) {
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

bool readRequestLine(QByteArrayView line, RequestHead &head, bool &http10) {
    // Splitting at single spaces makes a doubled space yield an empty fourth part, so such a line
    // is refused.
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty() || !isFieldValue(parts[1]))
        return false;
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return false;
    head.method = parts[0];
    head.target = parts[1];
    http10 = parts[2] == "HTTP/1.0";
    return true;
}

// Matches whole items whatever their case: "keep-alive, Close" holds "close", but "closed" does
// not.
bool hasToken(QByteArrayView list, QByteArrayView token) {
    for (const QByteArray &item : list.toByteArray().split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool RequestHead::hasBody() const {
    if (fields.contains("transfer-encoding"))
        return true;
    const QByteArray length = fields.value("content-length");
    // Only the exact text "0" counts as no body; "00" or a non-number counts as one, which makes
    // the endpoint close after answering.
    return !length.isEmpty() && length != "0";
}

HeadReading readRequestHead(const QByteArray &bytes, RequestHead &head) {
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    // Until the blank line arrives head is left untouched, and the caller retries with more bytes.
    if (end < 0)
        return HeadReading::Incomplete;
    head = RequestHead{};
    // Counts the blank line as well: for "GET / HTTP/1.1\r\nHost: a\r\n\r\n" end is 23 and size
    // 27, so the caller can cut exactly this head off.
    head.size = end + 4;
    // Every line but the last keeps its CR after the split, as the last one's was cut off at end.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    bool http10 = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines[i];
        if (!line.endsWith('\r') && i + 1 < lines.size())
            return HeadReading::Malformed; // a bare LF
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0) {
            if (!readRequestLine(line, head, http10))
                return HeadReading::Malformed;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)))
            return HeadReading::Malformed; // no name, white space before the colon, folding
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
        if (!isFieldValue(value))
            return HeadReading::Malformed;
        // Two Host or Content-Length fields could be read two ways.
        if (head.fields.contains(name) && (name == "host" || name == "content-length"))
            return HeadReading::Malformed;
        // Repeated fields become one list: "a" and then "b" give "a, b".
        QByteArray &joined = head.fields[name];
        joined = joined.isEmpty() ? value : joined + ", " + value;
    }
    const QByteArray connection = head.fields.value("connection");
    // HTTP/1.1 keeps the connection open unless told to close, and HTTP/1.0 closes unless asked to
    // keep it; "close" wins when both are named.
    head.closesAfter =
        hasToken(connection, "close") || (http10 && !hasToken(connection, "keep-alive"));
    return HeadReading::Complete;
}
