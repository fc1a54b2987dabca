// Applies profiles PREFIX-0 .. PREFIX-(COUNT-1) to the credentials file of its environment, one
// after another, starting at START (milliseconds since the epoch) so that several probes
// start together. Prints "waited" for each apply that had to wait for the lock.
#include "core/aws/files/credentials_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <atomic>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    const QString &prefix = arguments[1];
    const int count = arguments[2].toInt();
    while (QDateTime::currentMSecsSinceEpoch() < arguments[3].toLongLong())
        QThread::usleep(200);

    CredentialsFile file;
    for (int i = 0; i < count; ++i) {
        const QString profile = QStringLiteral("%1-%2").arg(prefix).arg(i);
        std::atomic<bool> waited = false;
        const Credentials credentials{QStringLiteral("AK-") + profile,
                                      {},
                                      QStringLiteral("SK-") + profile,
                                      QStringLiteral("ST-") + profile,
                                      {}};
        try {
            file.apply(profile, credentials, [&waited] { waited = true; }).waitForFinished();
        } catch (const QException &error) {
            std::printf("failed: %s\n", error.what());
            return 1;
        }
        if (waited)
            std::printf("waited\n");
    }
    return 0;
}
