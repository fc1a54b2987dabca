// Looks up the signing keys of one profile in a credentials file, as an STS call does before it
// signs, once. Driven by bench/signing_key_lookup.py.
//
//   signing_key_lookup_bench FILE PROFILE
//       Prints "seconds <s> rss_before <bytes> rss_peak <bytes> found <0|1>": the lookup's time,
//       the resident memory before it and the process's peak after it.

#include "core/aws/signing_key_lookup.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

long long peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return usage.ru_maxrss;
#else
    return usage.ru_maxrss * 1024LL;
#endif
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: signing_key_lookup_bench FILE PROFILE\n");
        return 2;
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), arguments[1]);
    environment.insert(QStringLiteral("AWS_PROFILE"), arguments[2]);

    const long long before = peakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const std::optional<SigningKeys> keys =
        lookUpSigningKeys(environment, [](KeyLookupNote, const QString &line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds %.6f rss_before %lld rss_peak %lld found %d\n", seconds, before,
                peakResidentBytes(), keys ? 1 : 0);
    return 0;
}
