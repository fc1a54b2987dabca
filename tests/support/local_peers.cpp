#include "support/local_peers.h"

#include "support/test_ca.h"

namespace {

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
    // Port 0: it binds a free one and names it in its "Running on" line.
    const QStringList arguments = QStringList{"-H", "127.0.0.1", "-p", "0"} +
                                  tlsArguments(ca, QStringLiteral("-c"), QStringLiteral("-k"));
    return moto.start(QStringLiteral("moto_server"), arguments, QStringLiteral("/moto-api/"));
}

QUrl startDevportal(PeerProcess &devportal, const QString &clientSecret, const TestCa *ca,
                    const QStringList &extraArguments) {
    const QStringList arguments =
        QStringList{QStringLiteral(QUILLMERE_SOURCE_DIR "/tools/devportal/devportal.py"), "--port",
                    "0"} +
        tlsArguments(ca, QStringLiteral("--cert"), QStringLiteral("--key")) + extraArguments;
    // Through the environment, so the secret stays out of the process list.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEVPORTAL_CLIENT_SECRET"), clientSecret);
    return devportal.start(QStringLiteral("python3"), arguments, QStringLiteral("/"), environment);
}
