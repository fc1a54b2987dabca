#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;
class TestCa;

// The one HTTP peer the tests configure: a server on a free loopback port, over TLS with a
// certificate of the test's choosing or in plain HTTP. It records every request that reaches
// it and answers each with a Reply: the next one queued, else the one for the request's path,
// else the general one. While holding, it keeps the replies back until released, so a test can
// act while a request is in flight.
class HttpStandIn : public QTcpServer {
public:
    struct Request {
        QByteArray method;
        // The request target as it was sent, and read as a URL: a path and query.
        QByteArray target;
        QUrl url;
        // By lower-case name.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };

    struct Reply {
        enum class Then {
            KeepOpen, // the connection serves the next request
            Close,
            Drip, // a space every 200 ms, for as long as the client listens
        };
        QByteArray bytes;
        Then then = Then::KeepOpen;

        // A well-formed answer; an empty content type or location sends no such header.
        static Reply answer(int status, QByteArray body,
                            const QByteArray &contentType = "application/json",
                            const QByteArray &location = {});
        // These bytes as they stand, malformed or cut short at will, then the connection closes.
        static Reply raw(QByteArray bytes) { return {std::move(bytes), Then::Close}; }
        // The whole head and body of an answer that closes its connection, for raw() to send
        // whole or cut; in XML unless told, as AWS answers.
        static QByteArray closingAnswer(int status, const QByteArray &body,
                                        const QByteArray &contentType = "text/xml");
        // No answer at all.
        static Reply silence() { return {}; }
        // A 200 head promising more body than is sent, then the connection closes.
        static Reply closeMidBody();
        // 10 MB of random bytes, no status line.
        static Reply garbage();
        // A 200 head and 10 MB of random bytes.
        static Reply garbageUnder200();
        // A 200 head and 30 MB of random bytes, more than any answer may be.
        static Reply oversized();
        // A 200 head at once, then its body a byte every 200 ms: every byte counts as progress,
        // so only a limit on the whole exchange ends it.
        static Reply drip();
    };

    // Over TLS with the server certificate of ca; false when it cannot listen.
    bool start(const TestCa &ca);
    // Over TLS with this PEM certificate and key; false when they do not load.
    bool start(const QString &certificatePath, const QString &keyPath);
    bool startPlain();
    QUrl baseUrl() const;

    void setAnswer(Reply reply) { _general = std::move(reply); }
    void setAnswer(int status, QByteArray body, const QByteArray &contentType = "application/json",
                   const QByteArray &location = {}) {
        setAnswer(Reply::answer(status, std::move(body), contentType, location));
    }
    // The answer for one path, over the general one.
    void setAnswerFor(const QString &path, int status, QByteArray body,
                      const QByteArray &contentType = "application/json") {
        _routes.insert(path, Reply::answer(status, std::move(body), contentType));
    }
    // The reply to the next request that finds none queued before it, over every other.
    void enqueue(Reply reply) { _queue.append(std::move(reply)); }

    void setHolding(bool holding) { _holding = holding; }
    // Sends every held reply whose connection is still open.
    void releaseHeld();
    qsizetype heldCount() const { return _held.size(); }

    const QList<Request> &requests() const { return _requests; }
    // Every byte read from every connection, after the TLS handshake: nothing when the client
    // refused the certificate.
    const QByteArray &received() const { return _received; }
    // The peer's late end: every open connection goes.
    void closeAll();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket *socket);
    Reply replyTo(const Request &request);
    static void send(QTcpSocket *socket, const Reply &reply);

    QByteArray _certificate;
    QByteArray _key;
    bool _tls = false;
    Reply _general = Reply::answer(200, {}, {});
    QHash<QString, Reply> _routes;
    QList<Reply> _queue;
    bool _holding = false;
    struct Held {
        QPointer<QTcpSocket> socket;
        Reply reply;
    };
    QList<Held> _held;
    QList<Request> _requests;
    QByteArray _received;
    QList<QPointer<QTcpSocket>> _sockets;
};
