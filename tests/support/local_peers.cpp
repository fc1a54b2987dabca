/*
 * Starts the two peer servers on loopback: each function picks a free port, builds the base URL
 * and the arguments from it, and lets PeerProcess::start wait for an HTTP answer. A null ca
 * switches the URL scheme and the TLS options together, so the returned address matches the way
 * the server was told to listen.
 */
#include "support/local_peers.h"

#include "support/test_ca.h"

namespace {

QUrl loopbackUrl(const TestCa *ca, quint16 port) {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(ca ? u"https" : u"http").arg(port));
}

// The two servers name their certificate and key options differently, so the caller supplies the
// names.
QStringList tlsArguments(const TestCa *ca, const QString &certificateOption,
                         const QString &keyOption) {
    if (!ca)
        return {};
    return {certificateOption, ca->certificatePath(), keyOption, ca->keyPath()};
}

} // namespace

QUrl startMoto(PeerProcess &moto, const TestCa *ca) {
    const quint16 port = freeLoopbackPort();
    const QUrl base = loopbackUrl(ca, port);
    const QStringList arguments = QStringList{"-H", "127.0.0.1", "-p", QString::number(port)} +
                                  tlsArguments(ca, QStringLiteral("-c"), QStringLiteral("-k"));
    if (!moto.start(QStringLiteral("moto_server"), arguments, base.resolved(QUrl("/moto-api/"))))
        return {};
    return base;
}

QUrl startDevportal(PeerProcess &devportal, const QString &clientSecret, const TestCa *ca,
                    const QStringList &extraArguments) {
    const quint16 port = freeLoopbackPort();
    const QUrl base = loopbackUrl(ca, port);
    const QStringList arguments =
        QStringList{QStringLiteral(QUILLMERE_SOURCE_DIR "/tools/devportal/devportal.py"), "--port",
                    QString::number(port)} +
        tlsArguments(ca, QStringLiteral("--cert"), QStringLiteral("--key")) + extraArguments;
    // Through the environment, so the secret stays out of the process list.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEVPORTAL_CLIENT_SECRET"), clientSecret);
    if (!devportal.start(QStringLiteral("python3"), arguments, base.resolved(QUrl("/")),
                         environment))
        return {};
    return base;
}
