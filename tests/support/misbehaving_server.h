#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QSslSocket;

// A TLS server on 127.0.0.1 that misbehaves on purpose once a request head has arrived.
class MisbehavingServer : public QTcpServer {
public:
    enum class Behaviour {
        NeverAnswer,
        CloseMidBody,    // a 200 head promising more body than is sent, then close
        Garbage,         // 10 MB of random bytes, no status line
        GarbageUnder200, // a 200 head and 10 MB of random bytes
        Oversized,       // a 200 head and 30 MB of random bytes, more than any answer may be
        Drip,            // a whole answer, one byte every 200 ms
    };

    // certificatePath and keyPath are PEM files; false when they do not load or it cannot listen.
    bool start(const QString &certificatePath, const QString &keyPath, Behaviour behaviour);
    QUrl baseUrl() const;

    // Plain text read from every connection after its handshake: nothing when the client
    // refused the certificate.
    const QByteArray &received() const { return _received; }
    int requestHeads() const { return _requestHeads; }
    // The peer's late end: every open connection goes.
    void closeAll();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void misbehave(QSslSocket *socket);

    QByteArray _certificate;
    QByteArray _key;
    Behaviour _behaviour = Behaviour::NeverAnswer;
    QByteArray _received;
    int _requestHeads = 0;
    QList<QPointer<QSslSocket>> _sockets;
};
