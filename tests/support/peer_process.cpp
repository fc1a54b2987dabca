#include "support/peer_process.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

quint16 freeLoopbackPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool waitForPort(quint16 port, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

PeerProcess::~PeerProcess() {
    stop();
}

bool PeerProcess::start(const QString &program, const QStringList &arguments, quint16 port,
                        const QProcessEnvironment &environment) {
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.setStandardOutputFile(QProcess::nullDevice());
    _process.start(program, arguments);
    if (!_process.waitForStarted(10'000)) {
        _errorText = program + QStringLiteral(" did not start: ") + _process.errorString();
        return false;
    }
    if (!waitForPort(port)) {
        _errorText = program + QStringLiteral(" did not listen on port ") + QString::number(port);
        stop();
        return false;
    }
    return true;
}

void PeerProcess::stop() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5'000)) {
        _process.kill();
        _process.waitForFinished(5'000);
    }
}
