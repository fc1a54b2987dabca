#pragma once

#include <QProcess>
#include <QStringList>

// A free TCP port on 127.0.0.1 at the moment of the call.
quint16 freeLoopbackPort();

// True once something accepts TCP connections on 127.0.0.1:port, within timeoutMs.
bool waitForPort(quint16 port, int timeoutMs = 20'000);

// A peer server (moto_server, the portal stand-in, ...) started by a test and stopped with it.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Starts the program and waits until it listens on port; false (with the reason in
    // errorText) when it does not come up.
    bool start(const QString &program, const QStringList &arguments, quint16 port,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    void stop();
    QString errorText() const { return _errorText; }

private:
    QProcess _process;
    QString _errorText;
};
