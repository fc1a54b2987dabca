/*
 * Serves one set of credentials as JSON over HTTP on the loopback address and has them renewed
 * when they run low. A socket enters through takeConnections, readFrom gathers bytes until a head
 * is whole, answer decides, and send writes and readies the connection for its next request.
 * Requests that find a renewal due are parked in _waiting until finishRenewal answers them
 * together. The _connections table decides which sockets are still served, so forget must drop a
 * socket there and in _waiting. Everything runs on the event loop, and listen must succeed before
 * url means anything.
 */
#include "cli/exec/credentials_endpoint.h"

#include "cli/exec/renewal_failure.h"
#include "cli/exec/secret_text.h"
#include "core/async/when_finished.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace {

// The blank line that ends the head is appended straight after the fields, so extraFields must
// close each of its own fields with CRLF, as "Allow: GET\r\n" does.
QByteArray httpAnswer(int status, const QByteArray &reason, const QByteArray &body, bool closes,
                      const QByteArray &extraFields = {}) {
    QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nCache-Control: no-store\r\n";
    answer += extraFields;
    if (closes)
        answer += "Connection: close\r\n";
    return answer + "\r\n" + body;
}

QByteArray failureBody(const QString &code, const QString &message) {
    return QJsonDocument(
               QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}})
        .toJson(QJsonDocument::Compact);
}

// The JSON code is the reason phrase without its spaces: "Bad Request" becomes "BadRequest".
QByteArray refusal(int status, const QByteArray &reason, const QString &message, bool closes,
                   const QByteArray &extraFields = {}) {
    return httpAnswer(status, reason,
                      failureBody(QString::fromLatin1(reason).remove(u' '), message), closes,
                      extraFields);
}

QByteArray credentialsBody(const Credentials &credentials) {
    return QJsonDocument(
               QJsonObject{{QStringLiteral("AccessKeyId"), credentials.AccessKeyId},
                           {QStringLiteral("SecretAccessKey"), credentials.SecretAccessKey},
                           {QStringLiteral("Token"), credentials.SessionToken},
                           {QStringLiteral("Expiration"),
                            credentials.Expiration.toUTC().toString(Qt::ISODate)}})
        .toJson(QJsonDocument::Compact);
}

// Only the names this endpoint is reached by: a page in a browser that rebinds a name of its
// own to 127.0.0.1 still sends that name.
bool isOwnHost(QByteArrayView host, quint16 port) {
    const QByteArray suffix = ':' + QByteArray::number(port);
    return host.compare(QByteArray("127.0.0.1" + suffix)) == 0 ||
           host.compare(QByteArray("localhost" + suffix), Qt::CaseInsensitive) == 0;
}

} // namespace

// Members are initialised in the order the class declares them, so _answer is built from the
// parameter before _credentials moves it away. Swapping the two declarations would build the
// answer from moved-from strings.
CredentialsEndpoint::CredentialsEndpoint(Credentials credentials, Renewal renewal, Clock now,
                                         QObject *parent)
    : QObject(parent), _path('/' + randomHex(128)), _token(randomHex(256)),
      _answer(credentialsBody(credentials)), _credentials(std::move(credentials)),
      _renewal(std::move(renewal)), _now(std::move(now)) {
    // Set here and not in the initialiser list because _obtainedAt is declared before _now and
    // would be initialised before the clock exists.
    _obtainedAt = _now();
    // The clients past the limit wait in the system's queue, not here.
    _server.setMaxPendingConnections(1);
    _server.setListenBacklogSize(256);
    connect(&_server, &QTcpServer::newConnection, this, &CredentialsEndpoint::takeConnections);
}

// The sockets are children of _server, which is declared first and so destroyed after _connections
// and _waiting. Closing an open socket then emits disconnected, and without this cut forget would
// run on tables already gone.
CredentialsEndpoint::~CredentialsEndpoint() {
    for (QTcpSocket *socket : _connections.keys())
        socket->disconnect(this);
}

bool CredentialsEndpoint::listen() {
    // Port 0 lets the system pick a free port, which url reads back from the server.
    return _server.listen(QHostAddress::LocalHost, 0);
}

QUrl CredentialsEndpoint::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                    .arg(_server.serverPort())
                    .arg(QString::fromLatin1(_path)));
}

bool CredentialsEndpoint::renewalDue(const Credentials &credentials, const QDateTime &obtainedAt,
                                     const QDateTime &now) {
    // The lifetime counts from when this endpoint got the credentials, so cached ones count only
    // what they had left. With 3600 seconds the threshold is min(900, 1800) = 900; with 1200 it is
    // 600, and renewal is due once fewer than 600 seconds remain, not at exactly 600.
    const qint64 lifetime = obtainedAt.secsTo(credentials.Expiration);
    const qint64 threshold = std::min(renewalSeconds, lifetime / 2);
    return now.secsTo(credentials.Expiration) < threshold;
}

void CredentialsEndpoint::takeConnections() {
    // Runs both on newConnection and from forget, since connections left pending at the limit are
    // not announced a second time.
    while (_connections.size() < connectionLimit && _server.hasPendingConnections()) {
        QTcpSocket *socket = _server.nextPendingConnection();
        // The timer is a child of the socket and is deleted with it.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(idleMilliseconds);
        // A request must be whole within the time; bytes trickling in do not extend it.
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start();
        _connections.insert(socket, Connection{{}, idle, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        // Bytes that arrived before readyRead was connected may bring no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
    if (_connections.size() >= connectionLimit)
        _server.pauseAccepting();
}

void CredentialsEndpoint::forget(QTcpSocket *socket) {
    // A second call for the same socket ends here, so its clean-up runs once.
    if (!_connections.remove(socket))
        return;
    // A client that leaves during a renewal must not stay listed, or finishRenewal would write to
    // a deleted socket.
    _waiting.removeIf([socket](const auto &waiting) { return waiting.first == socket; });
    // Deferred because this runs inside a signal of that very socket.
    socket->deleteLater();
    _server.resumeAccepting();
    takeConnections();
}

void CredentialsEndpoint::readFrom(QTcpSocket *socket) {
    auto connection = _connections.find(socket);
    // The rest of a closing connection, or bytes sent while its request waits.
    if (connection == _connections.end() || connection->waitingForRenewal ||
        socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Reads at most one byte past the limit: a buffer of 16385 bytes without a whole head proves
    // the request too long, while memory for each connection stays bounded.
    connection->received += socket->read(requestLimit + 1 - connection->received.size());
    RequestHead head;
    switch (readRequestHead(connection->received, head)) {
    case HeadReading::Incomplete:
        if (connection->received.size() > requestLimit)
            send(socket,
                 refusal(431, "Request Header Fields Too Large",
                         QStringLiteral("the request is longer than 16 KiB"), true),
                 true);
        return;
    case HeadReading::Malformed:
        send(socket, refusal(400, "Bad Request", QStringLiteral("not an HTTP/1.1 request"), true),
             true);
        return;
    case HeadReading::Complete:
        break;
    }
    // What remains is the start of a request sent right behind this one; send sees it and has it
    // read.
    connection->received.remove(0, head.size);
    answer(socket, head);
}

// The checks go from the caller's Host and Origin to path, method and token, and the first that
// fails decides the status. Only a request that passes them all can start a renewal.
void CredentialsEndpoint::answer(QTcpSocket *socket, const RequestHead &head) {
    // Bodies are not read, so nothing after one can be told apart from it.
    const bool closes = head.closesAfter || head.hasBody();
    if (!isOwnHost(head.fields.value("host"), _server.serverPort()) ||
        head.fields.contains("origin")) {
        send(socket,
             refusal(403, "Forbidden", QStringLiteral("only local programs may ask"), closes),
             closes);
    } else if (head.target != _path) {
        send(socket, refusal(404, "Not Found", QStringLiteral("no such path"), closes), closes);
    } else if (head.method != "GET") {
        send(socket,
             refusal(405, "Method Not Allowed", QStringLiteral("only GET is answered"), closes,
                     "Allow: GET\r\n"),
             closes);
    } else if (!head.fields.contains("authorization") ||
               !equalInConstantTime(head.fields.value("authorization"), _token)) {
        send(socket,
             refusal(401, "Unauthorized",
                     QStringLiteral("the Authorization header does not hold the token"), closes),
             closes);
    } else if (renewalDue(_credentials, _obtainedAt, _now())) {
        // The idle limit is for slow clients, so it stops while the wait is on the renewal; send
        // starts it again. The request is queued before startRenewal so that even a renewal that
        // finished at once would find it.
        Connection &connection = _connections[socket];
        connection.waitingForRenewal = true;
        connection.idle->stop();
        _waiting.append({socket, closes});
        startRenewal();
    } else {
        send(socket, httpAnswer(200, "OK", _answer, closes), closes);
    }
}

void CredentialsEndpoint::send(QTcpSocket *socket, const QByteArray &answer, bool closes) {
    socket->write(answer);
    if (closes) {
        // Bounds how long a peer that does not read can hold the closing connection, since
        // disconnectFromHost waits for unsent bytes. It has to come first: should the socket
        // disconnect at once, forget removes the entry, and _connections[socket] would then create
        // an empty one with a null timer.
        _connections[socket].idle->start();
        socket->disconnectFromHost();
        return;
    }
    Connection &connection = _connections[socket];
    // Each answer gives the next request a full idle period. That request is read from the event
    // loop and not by a direct call, so a run of requests sent together does not nest readFrom,
    // answer and send ever deeper.
    connection.idle->start();
    // A request that came right behind this one.
    if (!connection.received.isEmpty() || socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(
            this, [this, socket] { readFrom(socket); }, Qt::QueuedConnection);
}

void CredentialsEndpoint::startRenewal() {
    // Requests that come during a renewal are already in _waiting and share its outcome.
    if (_renewing)
        return;
    _renewing = true;
    QFuture<Credentials> renewed;
    // A throw becomes a failed future, so both kinds of failure reach finishRenewal, which clears
    // _renewing and answers the waiting requests.
    try {
        renewed = _renewal();
    } catch (...) {
        renewed = QtFuture::makeExceptionalFuture<Credentials>(std::current_exception());
    }
    whenFinished(this, renewed,
                 [this](const QFuture<Credentials> &future) { finishRenewal(future); });
}

void CredentialsEndpoint::finishRenewal(const QFuture<Credentials> &renewed) {
    _renewing = false;
    std::optional<RenewalFailure> failure;
    try {
        // result() throws when the renewal failed, before anything is assigned, so credentials,
        // time and prepared answer change together or stay as they were.
        _credentials = renewed.result();
        _obtainedAt = _now();
        _answer = credentialsBody(_credentials);
    } catch (...) {
        // The next request tries again.
        failure = renewalFailure(std::current_exception());
    }
    // The list is taken out first, because a send that ends in forget edits _waiting, which must
    // not be the list being walked.
    const QList<std::pair<QTcpSocket *, bool>> waiting = std::exchange(_waiting, {});
    for (const auto &[socket, closes] : waiting) {
        _connections[socket].waitingForRenewal = false;
        send(socket,
             failure ? httpAnswer(503, "Service Unavailable",
                                  failureBody(failure->code, failure->message), closes)
                     : httpAnswer(200, "OK", _answer, closes),
             closes);
    }
}
