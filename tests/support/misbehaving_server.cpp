/*
 * Serves TLS connections on loopback and answers the first complete request head on each with the
 * one behaviour fixed at start(). It never parses the request or reads a body length: the blank
 * line that ends the head is the trigger, and later bytes are only added to the received record.
 * The certificate and key are loaded before listening, because every new connection is set up from
 * them.
 */
#include "support/misbehaving_server.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Random bytes, seeded so that a failure can be replayed.
const QByteArray &tenMegabytesOfGarbage() {
    // Built on the first call and reused, so the bytes are the same for each connection.
    static const QByteArray garbage = [] {
        QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(20240229);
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

} // namespace

bool MisbehavingServer::start(const QString &certificatePath, const QString &keyPath,
                              Behaviour behaviour) {
    _certificate = readAll(certificatePath);
    _key = readAll(keyPath);
    _behaviour = behaviour;
    // A missing or empty file stops the start before a port is opened.
    return !_certificate.isEmpty() && !_key.isEmpty() && listen(QHostAddress::LocalHost, 0);
}

QUrl MisbehavingServer::baseUrl() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort()));
}

void MisbehavingServer::closeAll() {
    for (const QPointer<QSslSocket> &socket : std::as_const(_sockets))
        if (socket)
            socket->abort();
}

void MisbehavingServer::incomingConnection(qintptr descriptor) {
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    _sockets.append(socket);
    socket->setLocalCertificate(QSslCertificate(_certificate, QSsl::Pem));
    socket->setPrivateKey(QSslKey(_key, QSsl::Rsa, QSsl::Pem));
    // No certificate is requested from the client.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, head] {
        const QByteArray bytes = socket->readAll();
        _received += bytes;
        // Once the head is complete the behaviour has run; a second request on this connection
        // starts nothing new.
        if (head->contains("\r\n\r\n"))
            return;
        *head += bytes;
        // Tests the gathered bytes, not the latest read, because the blank line can be split
        // between two reads.
        if (head->contains("\r\n\r\n")) {
            ++_requestHeads;
            misbehave(socket);
        }
    });
    socket->startServerEncryption();
}

void MisbehavingServer::misbehave(QSslSocket *socket) {
    switch (_behaviour) {
    case Behaviour::NeverAnswer:
        // The connection stays open until the client leaves or closeAll() is called.
        return;
    case Behaviour::CloseMidBody:
        socket->write(head200(4096) + R"({"data":[{"id":"a1","name":)");
        // Pending bytes go out first, so the client gets 27 of 4096 body bytes and then the end.
        socket->disconnectFromHost();
        return;
    case Behaviour::Garbage:
        socket->write(tenMegabytesOfGarbage());
        socket->disconnectFromHost();
        return;
    case Behaviour::GarbageUnder200:
        socket->write(head200(tenMegabytesOfGarbage().size()) + tenMegabytesOfGarbage());
        socket->disconnectFromHost();
        return;
    case Behaviour::Oversized:
        // Announces 31,457,280 bytes and queues them all, so the length is truthful and only the
        // size is unusual.
        socket->write(head200(3 * tenMegabytesOfGarbage().size()));
        for (int i = 0; i < 3; ++i)
            socket->write(tenMegabytesOfGarbage());
        socket->disconnectFromHost();
        return;
    case Behaviour::Drip: {
        // The head at once, so that every body byte counts as progress and restarts Qt's own
        // inactivity timer; longer than any test waits: only a limit on the whole exchange
        // ends it.
        socket->write(head200(100'000));
        // A child of the socket, so it is deleted with it.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(200);
        return;
    }
    }
}
