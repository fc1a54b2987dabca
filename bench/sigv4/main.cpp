// Signs one STS AssumeRoleWithSAML request over and over with Quillmere's signer, and hashes the
// same bytes the signer must hash with plain SHA-256 (the floor). Driven by bench/sigv4.py,
// which compares it with botocore in the same run.
//
//   sigv4_bench BODY_FILE SECONDS
//       Reads the form body from BODY_FILE and prints two lines, "sign <per second>" and
//       "sha256 <per second>".
//   sigv4_bench --write-body ASSERTION_BYTES BODY_FILE
//       Writes the form body of a request whose SAML assertion has that many bytes.

#include "core/aws/assume_role_with_saml_request.h"
#include "core/aws/sha256.h"
#include "core/aws/sigv4_signer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray amzDate = QByteArrayLiteral("20250101T000000Z");

// Base64 text, as a portal hands out an assertion.
QString assertionOf(int bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString assertion;
    assertion.reserve(bytes);
    for (int i = 0; i < bytes; ++i)
        assertion += QLatin1Char(alphabet[(i * 7 + i / 64) % 64]);
    if (bytes >= 2)
        assertion[bytes - 1] = assertion[bytes - 2] = QLatin1Char('=');
    return assertion;
}

// The request exactly as the STS client builds it: the body hash is part of every signature.
SignableRequest requestFor(const QByteArray &body) {
    SignableRequest request{QByteArrayLiteral("POST"),
                            QByteArrayLiteral("/"),
                            {},
                            {{"content-type", "application/x-www-form-urlencoded"},
                             {"X-Amz-Date", amzDate},
                             {"Host", "sts.amazonaws.com"},
                             {"x-amz-content-sha256", sigv4::hexSha256(body)}},
                            {}};
    request.payloadHash = request.headers.last().second;
    return request;
}

QByteArray sign(const QByteArray &body, const SigningKeys &keys, const SigningScope &scope) {
    SignableRequest request = requestFor(body);
    return sigv4::authorization(request, keys, scope);
}

// Runs work in batches until the time is up; returns calls per second.
template <typename Work> double rate(double seconds, Work work) {
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    long long calls = 0;
    auto now = start;
    do {
        for (int i = 0; i < 200; ++i)
            work();
        calls += 200;
        now = Clock::now();
    } while (now < until);
    return calls / std::chrono::duration<double>(now - start).count();
}

int writeBody(int assertionBytes, const QString &path) {
    const AssumeRoleWithSamlArguments arguments{
        QStringLiteral("arn:aws:iam::123456789012:role/Developer"),
        QStringLiteral("arn:aws:iam::123456789012:saml-provider/Portal"),
        assertionOf(assertionBytes), 3600};
    checkArguments(arguments);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(formBody(arguments)) < 0) {
        std::fprintf(stderr, "sigv4_bench: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--write-body"))
        return writeBody(arguments[2].toInt(), arguments[3]);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: sigv4_bench BODY_FILE SECONDS | --write-body BYTES FILE\n");
        return 2;
    }
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sigv4_bench: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const QByteArray body = file.readAll();
    const double seconds = arguments[2].toDouble();

    const SigningKeys keys{QStringLiteral("AKIDEXAMPLE"),
                           QStringLiteral("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"),
                           {}};
    const SigningScope scope{amzDate, QByteArrayLiteral("us-east-1"), QByteArrayLiteral("sts")};
    // Kept observable so that the optimiser cannot drop the work.
    volatile char sink = 0;

    const double signatures = rate(seconds, [&] { sink = sign(body, keys, scope).back(); });
    // The floor: the body and the canonical request, the only inputs of any size.
    const QByteArray canonical = sigv4::canonicalRequest(requestFor(body));
    const double hashes = rate(seconds, [&] {
        sink = sha256(body).back();
        sink = sha256(canonical).back();
    });
    (void)sink;
    std::printf("sign %.1f\nsha256 %.1f\n", signatures, hashes);
    return 0;
}
