#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// A peer server (moto_server, the portal stand-in, ...) started by a test and stopped with it.
// The peer binds a free loopback port itself and announces its base URL in its output: a port
// the test picked beforehand could be taken by another process before the peer binds it.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Starts the program, reads the base URL ("http://127.0.0.1:PORT", or https) it announces
    // on its standard output or error, and waits until a GET of readyPath there gets an HTTP
    // answer, whatever its status; an empty URL (with the reason in errorText) when it does not
    // come up. An open port is not enough: a loaded machine can leave a server listening well
    // before it completes a TLS handshake. The wait trusts any certificate: what the server
    // proves is the test's to check.
    QUrl start(const QString &program, const QStringList &arguments, const QString &readyPath,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    void stop();
    QString errorText() const { return _errorText; }
    // Where the peer's output goes from the next start; when unset, it is copied to the test's
    // standard error once the peer stops.
    void setOutputLog(const QString &path) { _outputLog = path; }

private:
    QString outputPath() const;
    QUrl announcedUrl() const;

    QProcess _process;
    QTemporaryDir _ownOutput;
    QString _outputLog;
    QString _errorText;
};
