/*
 * Accepts connections itself, in plain HTTP or TLS, gathers bytes per connection and cuts complete
 * requests out of them. Each request is recorded and given a reply at once, which is then sent or
 * held; the reply carries both its bytes and what happens to the connection afterwards. The TLS
 * start reads the certificate and key before listening, since each new TLS socket is set up from
 * them. Requests are handled on signals, so the owning thread needs a running event loop.
 */
#include "support/http_stand_in.h"

#include "support/test_ca.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <optional>

namespace {

QByteArray readAll(const QString &path) {
    // An unreadable file gives empty bytes, which start() takes as failure.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Random bytes, seeded so that a failure can be replayed.
const QByteArray &tenMegabytesOfGarbage() {
    // Built once, on first use, and shared by the replies that need it.
    static const QByteArray garbage = [] {
        QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(20240229);
        // Fills 2,621,440 words of four bytes, exactly the 10,485,760 allocated, so no byte stays
        // uninitialized.
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        bytes[0] = '\x8f'; // never the start of a status line
        return bytes;
    }();
    return garbage;
}

QByteArray head200(qsizetype contentLength) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(contentLength) + "\r\n\r\n";
}

QByteArray statusLine(int status) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Stand-in\r\n";
}

// The first request in buffer once its head and its Content-Length bytes of body are there,
// taken out of the buffer.
std::optional<HttpStandIn::Request> takeRequest(QByteArray &buffer) {
    // Nothing is removed from the buffer until the request is complete, so the caller can simply
    // try again after the next read. For POST /a HTTP/1.1 with Content-Length: 5 and the body
    // hello, the head ends at 35, the body starts at 39 and 44 bytes are needed.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    HttpStandIn::Request request{requestLine.value(0),
                                 requestLine.value(1),
                                 QUrl::fromEncoded(requestLine.value(1)),
                                 {},
                                 {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // The trim also drops the \r left by splitting at \n. A repeated header keeps its last
        // value.
        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                               lines[i].mid(colon + 1).trimmed());
    }
    // Without the header, or with one that is no number, this is 0 and the body is empty.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    // What remains is the start of the next pipelined request.
    buffer.remove(0, headEnd + 4 + length);
    return request;
}

} // namespace

HttpStandIn::Reply HttpStandIn::Reply::answer(int status, QByteArray body,
                                              const QByteArray &contentType,
                                              const QByteArray &location) {
    QByteArray bytes = statusLine(status);
    if (!contentType.isEmpty())
        bytes += "Content-Type: " + contentType + "\r\n";
    if (!location.isEmpty())
        bytes += "Location: " + location + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return {bytes, Then::KeepOpen};
}

QByteArray HttpStandIn::Reply::closingAnswer(int status, const QByteArray &body,
                                             const QByteArray &contentType) {
    return statusLine(status) + "Content-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

HttpStandIn::Reply HttpStandIn::Reply::closeMidBody() {
    // Sends 27 of the 4096 body bytes promised.
    return raw(head200(4096) + R"({"data":[{"id":"a1","name":)");
}

HttpStandIn::Reply HttpStandIn::Reply::garbage() {
    return raw(tenMegabytesOfGarbage());
}

HttpStandIn::Reply HttpStandIn::Reply::garbageUnder200() {
    return raw(head200(tenMegabytesOfGarbage().size()) + tenMegabytesOfGarbage());
}

HttpStandIn::Reply HttpStandIn::Reply::oversized() {
    return raw(head200(3 * tenMegabytesOfGarbage().size()) + tenMegabytesOfGarbage().repeated(3));
}

HttpStandIn::Reply HttpStandIn::Reply::drip() {
    // At one byte per 200 ms the promised body would take 20,000 seconds.
    return {head200(100'000), Then::Drip};
}

bool HttpStandIn::start(const TestCa &ca) {
    return ca.isValid() && start(ca.certificatePath(), ca.keyPath());
}

bool HttpStandIn::start(const QString &certificatePath, const QString &keyPath) {
    _certificate = readAll(certificatePath);
    _key = readAll(keyPath);
    _tls = true;
    return !_certificate.isEmpty() && !_key.isEmpty() && listen(QHostAddress::LocalHost, 0);
}

bool HttpStandIn::startPlain() {
    return listen(QHostAddress::LocalHost, 0);
}

QUrl HttpStandIn::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort()));
}

void HttpStandIn::releaseHeld() {
    for (const Held &held : std::as_const(_held))
        if (held.socket)
            send(held.socket, held.reply);
    _held.clear();
}

void HttpStandIn::closeAll() {
    // abort() drops unsent data instead of flushing it. Sockets already deleted have left null
    // pointers in the list.
    for (const QPointer<QTcpSocket> &socket : std::as_const(_sockets))
        if (socket)
            socket->abort();
}

void HttpStandIn::incomingConnection(qintptr descriptor) {
    QTcpSocket *socket = _tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    _sockets.append(socket);
    // A TLS socket gives readAll() decrypted bytes, so one handler serves both kinds.
    serve(socket);
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        tls->setLocalCertificate(QSslCertificate(_certificate, QSsl::Pem));
        tls->setPrivateKey(QSslKey(_key, QSsl::Rsa, QSsl::Pem));
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->startServerEncryption();
    }
}

void HttpStandIn::serve(QTcpSocket *socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        const QByteArray bytes = socket->readAll();
        _received += bytes;
        *buffer += bytes;
        while (const std::optional<Request> request = takeRequest(*buffer)) {
            _requests.append(*request);
            // Chosen on arrival even when holding, so a queued reply is used up by the request
            // that came first.
            const Reply reply = replyTo(*request);
            if (_holding)
                _held.append({socket, reply});
            else
                send(socket, reply);
            // A closing or dripping reply ends this pass, so requests behind it in the buffer get
            // no reply from it.
            if (reply.then != Reply::Then::KeepOpen)
                return;
        }
    });
}

HttpStandIn::Reply HttpStandIn::replyTo(const Request &request) {
    if (!_queue.isEmpty())
        return _queue.takeFirst();
    return _routes.value(request.url.path(), _general);
}

void HttpStandIn::send(QTcpSocket *socket, const Reply &reply) {
    socket->write(reply.bytes);
    switch (reply.then) {
    case Reply::Then::KeepOpen:
        return;
    case Reply::Then::Close:
        // Closes only after the pending bytes have been written.
        socket->disconnectFromHost();
        return;
    case Reply::Then::Drip: {
        // Owned by the socket, so the dripping stops when the socket is deleted.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(200);
        return;
    }
    }
}
