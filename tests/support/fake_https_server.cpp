/*
 * Loads a key and certificate, listens on loopback and records each request before answering it or
 * putting it aside. The answer is picked by path when the request arrives, in both cases, so
 * releasing later only writes what was already decided. start() has to succeed before baseUrl()
 * names a usable port.
 */
#include "support/fake_https_server.h"

#include "support/test_ca.h"

#include <QFile>
#include <QSslKey>

QByteArray FakeHttpsServer::Request::header(const QByteArray &name) const {
    // With a repeated header the first one wins.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool FakeHttpsServer::start(const TestCa &ca) {
    QFile keyFile(ca.keyPath());
    if (!ca.isValid() || !keyFile.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(ca.certificatePath());
    if (certificates.isEmpty())
        return false;
    sslSetup(certificates.first(), QSslKey(&keyFile, QSsl::Rsa));
    _port = listen(QHostAddress::LocalHost, 0);
    return _port != 0;
}

QUrl FakeHttpsServer::baseUrl() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(_port));
}

void FakeHttpsServer::releaseHeld() {
    // The pointer is null once the socket has been destroyed; such an entry is dropped unanswered.
    for (Held &held : _held)
        if (held.socket)
            answer(held.responder, held.answer);
    _held.clear();
}

bool FakeHttpsServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    _requests.append({request.method(), request.url(), request.headers(), request.body()});
    QHttpServerResponder responder = makeResponder(request, socket);
    if (_holding)
        _held.push_back({std::move(responder), answerFor(request.url()), socket});
    else
        answer(responder, answerFor(request.url()));
    // True tells the base class that the request is taken, even when its answer is still held.
    return true;
}

FakeHttpsServer::Answer FakeHttpsServer::answerFor(const QUrl &url) const {
    // Only the path counts: /a?x=1 gets the route for /a.
    return _routes.value(url.path(), _answer);
}

void FakeHttpsServer::answer(QHttpServerResponder &responder, const Answer &answer) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    if (!answer.location.isEmpty())
        responder.writeHeader("Location", answer.location);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}
