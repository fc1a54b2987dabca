#pragma once

#include "core/async/completion.h"
#include "core/model/errors.h"

#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

// The target was not asked for within the time limit.
class RedirectTimeoutError final : public ErrorKind<RedirectTimeoutError> {
public:
    RedirectTimeoutError()
        : ErrorKind(QStringLiteral("the one-time address was not opened in time")) {}
};

// Hands a secret URL to a browser without putting it on the browser's command line, which
// every user of the machine can read: the browser is given a loopback address with 128 random
// bits in its path instead, and the first GET of that path is answered with a redirect to the
// target, kept out of caches and referrers. Then nothing more is accepted. Every other
// request, and any after the first, gets 404.
class OneTimeRedirect : public QObject {
    Q_OBJECT

public:
    // Listens on 127.0.0.1, on a free port, at once; throws NetworkError when it cannot.
    OneTimeRedirect(QUrl target, std::chrono::milliseconds limit, QObject *parent = nullptr);

    // http://127.0.0.1:PORT/<32 hex digits>
    const QUrl &address() const { return _address; }
    // Succeeds once the redirect has been written to the browser; fails with
    // RedirectTimeoutError when the time limit passes first. Destroying this object fails it.
    QFuture<void> taken() { return _taken->future(); }

private:
    void answer(QTcpSocket *connection);
    void stopListening();

    QUrl _target;
    QByteArray _path;
    QUrl _address;
    QTcpServer _server;
    QTimer _limit;
    bool _used = false;
    std::shared_ptr<Completion<void>> _taken;
};
