#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

// A free TCP port on 127.0.0.1 at the moment of the call.
quint16 freeLoopbackPort();

// A peer server (moto_server, the portal stand-in, ...) started by a test and stopped with it.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Starts the program and waits until a GET of readyUrl gets an HTTP answer, whatever its
    // status; false (with the reason in errorText) when it does not come up. An open port is
    // not enough: a loaded machine can leave a server listening well before it completes a TLS
    // handshake. The wait trusts any certificate: what the server proves is the test's to check.
    bool start(const QString &program, const QStringList &arguments, const QUrl &readyUrl,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    void stop();
    QString errorText() const { return _errorText; }

private:
    QProcess _process;
    QString _errorText;
};
