/*
 * Makes a server certificate by running openssl twice in the given folder: first for a new key and
 * signing request, then to sign that request with the test authority's key. It returns false as
 * soon as a step fails and leaves the files made so far in place.
 */
#include "support/certificate_for.h"

#include "support/test_ca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool certificateFor(const TestCa &ca, const QString &folder, const QString &subjectAltName) {
    // The authority's key must lie beside its certificate under this name.
    const QString caKey = QFileInfo(ca.caPath()).dir().filePath(QStringLiteral("ca.key"));
    QFile extensions(QDir(folder).filePath(QStringLiteral("other.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=" + subjectAltName.toLatin1() +
                     "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const auto run = [&](const QStringList &arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30'000) && openssl.exitCode() == 0;
    };
    return run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out", "other.csr",
                "-subj", "/CN=elsewhere.test"}) &&
           run({"x509", "-req", "-in", "other.csr", "-CA", ca.caPath(), "-CAkey", caKey,
                "-CAcreateserial", "-out", "other.pem", "-days", "2", "-extfile", "other.ext"});
}
