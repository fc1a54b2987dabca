#pragma once

#include "cli/exec/request_head.h"
#include "core/model/credentials.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;
class QTimer;

// The container credentials endpoint the AWS SDKs ask for a command's credentials: GET on a
// random path of 127.0.0.1 with a random token as Authorization. Credentials close to their
// expiry are renewed before the answer, once for all the requests that arrive meanwhile.
class CredentialsEndpoint : public QObject {
    Q_OBJECT
public:
    // New credentials for the same role; may throw, and its future may fail (see
    // renewal_failure.h for how each failure is answered).
    using Renewal = std::function<QFuture<Credentials>()>;
    using Clock = std::function<QDateTime()>;

    static constexpr int connectionLimit = 32;
    static constexpr int idleMilliseconds = 5000;
    static constexpr qsizetype requestLimit = 16 * 1024;
    // The SDKs ask again 5 to 15 minutes before the expiry.
    static constexpr qint64 renewalSeconds = 15 * 60;

    CredentialsEndpoint(Credentials credentials, Renewal renewal,
                        Clock now = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);
    ~CredentialsEndpoint() override;

    // Listens on 127.0.0.1 on a free port; false with errorString() when it cannot.
    bool listen();
    QString errorString() const { return _server.errorString(); }
    // http://127.0.0.1:PORT/<random path>
    QUrl url() const;
    const QByteArray &token() const { return _token; }

    // Whether credentials obtained at obtainedAt are renewed at now: when less than 15
    // minutes remain, or half their lifetime when that is shorter, so that short credentials
    // are not fetched again for every request.
    static bool renewalDue(const Credentials &credentials, const QDateTime &obtainedAt,
                           const QDateTime &now);

private:
    struct Connection {
        QByteArray received;
        QTimer *idle = nullptr;
        bool waitingForRenewal = false;
    };

    void takeConnections();
    void forget(QTcpSocket *socket);
    void readFrom(QTcpSocket *socket);
    // Answers one whole request, at once or after the renewal.
    void answer(QTcpSocket *socket, const RequestHead &head);
    void send(QTcpSocket *socket, const QByteArray &answer, bool closes);
    void startRenewal();
    void finishRenewal(const QFuture<Credentials> &renewed);

    QTcpServer _server;
    QByteArray _path;
    QByteArray _token;
    QByteArray _answer; // the credentials as the SDKs read them
    Credentials _credentials;
    QDateTime _obtainedAt;
    Renewal _renewal;
    Clock _now;
    QHash<QTcpSocket *, Connection> _connections;
    // Requests waiting for the renewal, each with whether its connection closes afterwards.
    QList<std::pair<QTcpSocket *, bool>> _waiting;
    bool _renewing = false;
};
