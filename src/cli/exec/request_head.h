#pragma once

#include <QByteArray>
#include <QHash>
#include <optional>

// The request line and header fields of one HTTP/1.1 request, as the endpoint reads them.
struct RequestHead {
    QByteArray method;
    QByteArray target;
    // Field names in lower case; a repeated field keeps its values joined by ", ".
    QHash<QByteArray, QByteArray> fields;
    qsizetype size = 0;       // bytes of the head, its empty line included
    bool closesAfter = false; // "Connection: close", or an HTTP/1.0 request without keep-alive

    bool hasBody() const;
};

enum class HeadReading { Incomplete, Complete, Malformed };

// Reads the head at the start of bytes. Complete fills head; Incomplete wants more bytes.
HeadReading readRequestHead(const QByteArray &bytes, RequestHead &head);
