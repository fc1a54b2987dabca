/*
 * Serves one redirect from a small HTTP server on the loopback interface. Each connection is held
 * until its headers are complete and then gets one answer: the redirect for the right path,
 * otherwise a 404. The first match or the time limit closes the server, and the future is settled
 * by whichever of the two came first.
 */
#include "core/net/one_time_redirect.h"

#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

// A request line and headers; a browser's are far shorter.
constexpr qsizetype longestRequest = 16 * 1024;

QByteArray randomPath() {
    QByteArray bits(16, Qt::Uninitialized);
    // Four 32-bit numbers fill the 16 bytes, which become 32 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bits.data()), 4);
    return '/' + bits.toHex();
}

// Takes as long whatever the guess, so that timing tells nothing about the path.
bool sameBytes(QByteArrayView a, QByteArrayView b) {
    // The length is the same for every random path, so stopping early tells nothing about its
    // digits.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray response(const QByteArray &status, const QByteArray &headers = {}) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
           "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

OneTimeRedirect::OneTimeRedirect(QUrl target, std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), _target(std::move(target)), _path(randomPath()),
      _taken(Completion<void>::make(
          NetworkError(QStringLiteral("the one-time address was given up")))) {
    // Port 0 lets the system choose a free one, so the address can only be built after this call.
    if (!_server.listen(QHostAddress::LocalHost, 0))
        throw NetworkError(
            QStringLiteral("cannot listen on 127.0.0.1: %1").arg(_server.errorString()));
    _address = QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                        .arg(_server.serverPort())
                        .arg(QString::fromLatin1(_path)));
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        // Several connections may be waiting by the time the signal is handled, so the queue is
        // emptied.
        while (QTcpSocket *connection = _server.nextPendingConnection()) {
            connection->setParent(this);
            connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QTcpSocket::readyRead, this,
                    [this, connection] { answer(connection); });
        }
    });
    _limit.setSingleShot(true);
    connect(&_limit, &QTimer::timeout, this, [this] {
        stopListening();
        _taken->fail(RedirectTimeoutError());
    });
    _limit.start(limit);
}

void OneTimeRedirect::answer(QTcpSocket *connection) {
    // More data can arrive after the answer, and it must not start a second one.
    if (connection->property("answered").toBool())
        return;
    if (connection->bytesAvailable() > longestRequest) {
        connection->abort();
        return;
    }
    // Nothing is read until the headers are complete; one request per connection.
    const QByteArray request = connection->peek(longestRequest);
    if (!request.contains("\r\n\r\n") && !request.contains("\n\n")) {
        // A full buffer without the end of the headers can never become a valid request. A shorter
        // one waits for the next readyRead, which peeks from the start again.
        if (request.size() >= longestRequest)
            connection->abort();
        return;
    }
    connection->setProperty("answered", true);
    // GET /ab HTTP/1.1 gives three parts; trimming removes the carriage return before the line
    // feed.
    const QList<QByteArray> requestLine = request.left(request.indexOf('\n')).trimmed().split(' ');
    const bool isTheOne = requestLine.size() == 3 && requestLine[0] == "GET" &&
                          sameBytes(requestLine[1], _path) && !_used;
    if (!isTheOne) {
        connection->write(response("404 Not Found"));
        connection->disconnectFromHost();
        return;
    }
    _used = true;
    // Stops the timer as well, so the limit cannot fail the future while the redirect is being
    // written.
    stopListening();
    connection->write(response("302 Found", "Location: " + _target.toEncoded() + "\r\n"));
    // The write is only buffered at first, so success waits until nothing is left to send.
    connect(connection, &QTcpSocket::bytesWritten, this, [this, connection] {
        if (connection->bytesToWrite() == 0)
            _taken->succeed();
    });
    // Closes only after the buffered bytes have gone out.
    connection->disconnectFromHost();
}

void OneTimeRedirect::stopListening() {
    _limit.stop();
    // Connections already accepted stay open, which lets the redirect finish; _used keeps the
    // others from getting it too.
    _server.close();
}
