#pragma once

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1,
// ::1 and localhost, made with the openssl command in a temporary folder.
class TestCa {
public:
    TestCa();

    bool isValid() const { return _valid; }
    QString caPath() const { return _dir.filePath(QStringLiteral("ca.pem")); }
    QString certificatePath() const { return _dir.filePath(QStringLiteral("server.pem")); }
    QString keyPath() const { return _dir.filePath(QStringLiteral("server.key")); }
    QList<QSslCertificate> caCertificates() const;

private:
    QTemporaryDir _dir;
    bool _valid = false;
};
