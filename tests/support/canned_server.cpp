/*
 * Serves prepared HTTP answers to a test on a loopback port. Each connection collects bytes until
 * parseRequest finds a whole request, which is recorded before the answer is written, so a client
 * that has its answer can already find the request in requests().
 */
#include "support/canned_server.h"

#include <QTcpSocket>

namespace {

// The request once its head and its Content-Length bytes of body have arrived.
std::optional<RecordedRequest> parseRequest(const QByteArray &buffer) {
    // No value here means wait for more bytes, not a bad request.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RecordedRequest request{requestLine.value(0), requestLine.value(1), {}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                               lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the value is empty and converts to 0, so a GET is complete at the blank
    // line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    return request;
}

} // namespace

CannedServer::CannedServer() {
    // Port 0 lets the system pick a free one, which port() then reports.
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection())
            serve(socket);
    });
}

void CannedServer::serve(QTcpSocket *socket) {
    // A request can arrive in pieces, so the bytes must outlast a single call; the lambda's copy
    // of the pointer keeps them alive.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const std::optional<RecordedRequest> request = parseRequest(*buffer);
        if (!request)
            return;
        _requests.append(*request);
        socket->write(_answers.isEmpty() ? answer(500, "no answer queued", "text/plain")
                                         : _answers.takeFirst());
        // Qt still sends what is waiting to be written before it closes.
        socket->disconnectFromHost();
    });
}

QByteArray CannedServer::answer(int status, const QByteArray &body, const QByteArray &contentType) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}
