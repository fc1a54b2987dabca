/*
 * Serves one configured answer over TLS on loopback and logs a request before answering it; a test
 * calls start(), sets the answer and later reads the log.
 */
#include "portal/fake_portal.h"

#include "support/test_ca.h"

#include <QFile>
#include <QHttpServerResponder>
#include <QSslKey>

bool FakePortal::start(const TestCa &ca) {
    QFile keyFile(ca.keyPath());
    if (!ca.isValid() || !keyFile.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(ca.certificatePath());
    if (certificates.isEmpty())
        return false;
    sslSetup(certificates.first(), QSslKey(&keyFile, QSsl::Rsa));
    // Port 0 lets the system pick a free port; listen() returns 0 on failure, which start()
    // reports as false.
    _port = listen(QHostAddress::LocalHost, 0);
    return _port != 0;
}

QUrl FakePortal::baseUrl() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(_port));
}

bool FakePortal::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    _requests.append({request.method(), request.url(), request.headers(), request.body()});
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(_answer.status));
    responder.writeHeader("Content-Type", _answer.contentType);
    if (!_answer.location.isEmpty())
        responder.writeHeader("Location", _answer.location);
    // writeBody() sends the bytes as they are, so the length has to go out as a header first.
    responder.writeHeader("Content-Length", QByteArray::number(_answer.body.size()));
    responder.writeBody(_answer.body);
    return true;
}
