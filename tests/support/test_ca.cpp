/*
 * Creates a CA and a server certificate, both valid for two days, through three openssl runs in a
 * temporary folder. Any step that fails leaves _valid false, so a test has to ask isValid before
 * it uses the paths.
 */
#include "support/test_ca.h"

#include <QFile>
#include <QProcess>

namespace {

// The working directory lets the callers use bare file names. The exit status is checked as well
// because an exit code means nothing after a crash.
bool runOpenssl(const QString &folder, const QStringList &arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30'000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

} // namespace

TestCa::TestCa() {
    if (!_dir.isValid())
        return;
    const QString folder = _dir.path();
    {
        // The inner block closes the file, so its text is on disk before openssl reads it.
        QFile extensions(_dir.filePath(QStringLiteral("server.ext")));
        if (!extensions.open(QIODevice::WriteOnly))
            return;
        extensions.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                         "basicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n");
    }
    // The order matters: the last run signs server.csr with ca.key, and && stops at the first
    // failure. -nodes leaves the keys without a passphrase, so nothing prompts for one.
    _valid =
        runOpenssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key",
                            "-out", "ca.pem", "-days", "2", "-subj", "/CN=Quillmere Test CA"}) &&
        runOpenssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                            "server.csr", "-subj", "/CN=localhost"}) &&
        runOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                            "ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                            "-extfile", "server.ext"});
}

QList<QSslCertificate> TestCa::caCertificates() const {
    return QSslCertificate::fromPath(caPath(), QSsl::Pem);
}
