#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>

struct RecordedRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// An HTTP server on 127.0.0.1 that records each request and sends the next raw answer of its
// queue byte for byte (malformed or cut off if the test wants), then closes the connection.
class CannedServer : public QObject {
public:
    CannedServer();
    quint16 port() const { return _server.serverPort(); }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

    void enqueue(const QByteArray &rawAnswer) { _answers.append(rawAnswer); }
    const QList<RecordedRequest> &requests() const { return _requests; }

    static QByteArray answer(int status, const QByteArray &body,
                             const QByteArray &contentType = "text/xml");

private:
    void serve(QTcpSocket *socket);

    QTcpServer _server;
    QList<QByteArray> _answers;
    QList<RecordedRequest> _requests;
};
