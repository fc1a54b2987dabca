#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <list>

class TestCa;

// An HTTPS server on a free loopback port that gives one configured answer to every request
// and records what reached the wire. While holding, it keeps requests unanswered until
// released, so a test can act while a fetch is in flight.
class FakeHttpsServer : public QAbstractHttpServer {
public:
    struct Request {
        QHttpServerRequest::Method method;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header, found without regard to case; empty when absent.
        QByteArray header(const QByteArray &name) const;
    };

    // False when it cannot listen with the server certificate of ca.
    bool start(const TestCa &ca);
    QUrl baseUrl() const;

    // An empty content type sends no Content-Type header at all; likewise an empty location.
    void setAnswer(int status, QByteArray body, QByteArray contentType = "application/json",
                   QByteArray location = {}) {
        _answer = {status, std::move(body), std::move(contentType), std::move(location)};
    }
    // The answer for one path, over the general one.
    void setAnswerFor(const QString &path, int status, QByteArray body,
                      QByteArray contentType = "application/json") {
        _routes.insert(path, {status, std::move(body), std::move(contentType), {}});
    }
    void setHolding(bool holding) { _holding = holding; }
    // Answers every held request that is still open as it would have been answered when it
    // came.
    void releaseHeld();
    qsizetype heldCount() const { return static_cast<qsizetype>(_held.size()); }
    const QList<Request> &requests() const { return _requests; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        QByteArray location;
    };
    Answer answerFor(const QUrl &url) const;
    static void answer(QHttpServerResponder &responder, const Answer &answer);

    Answer _answer;
    QHash<QString, Answer> _routes;
    bool _holding = false;
    struct Held {
        QHttpServerResponder responder;
        Answer answer;
        // A client that gave up closes the connection, and the socket goes with it.
        QPointer<QTcpSocket> socket;
    };
    std::list<Held> _held;
    QList<Request> _requests;
    quint16 _port = 0;
};
