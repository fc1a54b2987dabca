#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QList>
#include <QPair>
#include <QUrl>

class TestCa;

// A stand-in for the portal's REST API over HTTPS on loopback: it gives one configured answer
// to every request and records what reached the wire.
class FakePortal : public QAbstractHttpServer {
public:
    struct Request {
        QHttpServerRequest::Method method;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // Listens on a free loopback port with the server certificate of ca; false if it cannot.
    bool start(const TestCa &ca);
    QUrl baseUrl() const;

    void setAnswer(int status, QByteArray body, QByteArray contentType = "application/json",
                   QByteArray location = {}) {
        _answer = {status, std::move(contentType), std::move(body), std::move(location)};
    }
    const QList<Request> &requests() const { return _requests; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    struct Answer {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray location;
    };
    Answer _answer;
    QList<Request> _requests;
    quint16 _port = 0;
};
