#pragma once

#include <QByteArrayList>
#include <QTcpServer>

// An HTTP proxy on 127.0.0.1 that serves CONNECT only: it records each target and relays
// bytes both ways. A refusing proxy answers 403 and relays nothing. Names under .test, which
// no resolver knows, it takes to 127.0.0.1: Qt never proxies a loopback address or localhost,
// so only a name proves that a request went through here.
class ConnectProxy : public QTcpServer {
public:
    bool start(bool refusing = false);
    quint16 port() const { return serverPort(); }
    // "host:port" of every CONNECT, in order.
    const QByteArrayList &targets() const { return _targets; }

private:
    void serve(QTcpSocket *client);

    bool _refusing = false;
    QByteArrayList _targets;
};
