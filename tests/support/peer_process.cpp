/*
 * Runs a server as a child process and holds the test until it speaks HTTP. start launches the
 * program and polls the ready URL through answers; on failure it records the reason and cleans up
 * with the same stop that the destructor calls.
 */
#include "support/peer_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThread>

// Port 0 lets the system choose. The socket closes on return, which frees the port for the server
// about to be started.
quint16 freeLoopbackPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

namespace {

// A 404 counts as an answer, since any status sets the attribute; a refused connection or a broken
// handshake leaves it invalid.
bool answers(QNetworkAccessManager &manager, const QUrl &url, int timeoutMs) {
    QNetworkRequest request(url);
    // The timeout ends a hanging request with finished, without which the loop below would not
    // return.
    request.setTransferTimeout(timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    request.setSslConfiguration(tls);
    QNetworkReply *const reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    delete reply;
    return answered;
}

} // namespace

PeerProcess::~PeerProcess() {
    stop();
}

bool PeerProcess::start(const QString &program, const QStringList &arguments, const QUrl &readyUrl,
                        const QProcessEnvironment &environment) {
    _process.setProcessEnvironment(environment);
    // The server's errors show up in the test's own output, and its standard output is discarded.
    // Neither goes into a pipe that nobody reads.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.setStandardOutputFile(QProcess::nullDevice());
    _process.start(program, arguments);
    if (!_process.waitForStarted(10'000)) {
        _errorText = program + QStringLiteral(" did not start: ") + _process.errorString();
        return false;
    }
    QNetworkAccessManager manager;
    const QDeadlineTimer deadline(60'000);
    // The event loop inside answers also lets QProcess notice a server that has exited, which ends
    // the wait early.
    while (_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // Each request may use up what is left of the 60 seconds. The floor of 1 matters because a
        // transfer timeout of 0 means no timeout.
        if (answers(manager, readyUrl, int(std::max<qint64>(1, deadline.remainingTime()))))
            return true;
        QThread::msleep(100);
    }
    _errorText = program + QStringLiteral(" did not answer at ") + readyUrl.toString();
    stop();
    return false;
}

// Asks the process to end, then kills it after 5 seconds. A second call returns at once.
void PeerProcess::stop() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5'000)) {
        _process.kill();
        _process.waitForFinished(5'000);
    }
}
