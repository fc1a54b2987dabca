#include "core/aws/sha256.h"
#include "core/aws/sigv4_signer.h"
#include "support/botocore_reference.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A subset of the AWS Signature Version 4 test suite, with its licence beside it.
const QString suiteDir = QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/core/aws/data/sigv4");
const SigningKeys suiteKeys{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", {}};

QByteArray readCaseFile(const QString &name, const QString &extension) {
    QFile file(suiteDir + '/' + name + '/' + name + extension);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A suite .req file: request line, "Name:value" header lines, a blank line, the body.
SignableRequest parseSuiteRequest(const QByteArray &raw, QByteArray *amzDate) {
    const qsizetype headEnd = raw.indexOf("\n\n");
    const QList<QByteArray> lines = (headEnd < 0 ? raw : raw.left(headEnd)).split('\n');
    const QList<QByteArray> requestLine = lines.first().split(' ');
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    SignableRequest request{requestLine.value(0), target.left(question), {}, {}, {}};
    if (question >= 0)
        request.query = target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1)});
        if (lines[i].left(colon).toLower() == "x-amz-date")
            *amzDate = lines[i].mid(colon + 1);
    }
    request.payloadHash = sigv4::hexSha256(headEnd < 0 ? QByteArray() : raw.mid(headEnd + 2));
    return request;
}

// An assertion-like text with every character class the form encoding has to handle.
QByteArray stsBody(qsizetype assertionLength) {
    QByteArray assertion;
    while (assertion.size() < assertionLength)
        assertion += "PHNhbWxwOlJlc3BvbnNlIHhtbG5z+Ont/Yz0i";
    assertion.truncate(assertionLength);
    return "Action=AssumeRoleWithSAML&PrincipalArn=arn%3Aaws%3Aiam%3A%3A123456789012%3Asaml-"
           "provider%"
           "2FIdP&RoleArn=arn%3Aaws%3Aiam%3A%3A123456789012%3Arole%2FDev&SAMLAssertion=" +
           QUrl::toPercentEncoding(QString::fromLatin1(assertion)) + "%3D&Version=2011-06-15";
}

// Headers that the signed request carries beyond the request and that its canonical request
// signs: the caller set them before signing (a session token, say).
void addHeadersSetBeforeSigning(SignableRequest &request, const QByteArray &signedRequest,
                                const QByteArray &canonical) {
    const QList<QByteArray> canonicalLines = canonical.split('\n');
    const QList<QByteArray> signedNames =
        canonicalLines.value(canonicalLines.size() - 2).split(';');
    for (const QByteArray &line : signedRequest.split('\n').mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        const bool known = std::any_of(request.headers.cbegin(), request.headers.cend(),
                                       [&](const auto &header) { return header.first == name; });
        if (colon > 0 && !known && signedNames.contains(name.toLower()))
            request.headers.append({name, line.mid(colon + 1)});
    }
}

} // namespace

class SigV4Test : public QObject {
    Q_OBJECT

private slots:
    void reproducesAwsSuite_data() {
        QTest::addColumn<QString>("name");
        const QStringList cases = QDir(suiteDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY2(cases.size() >= 10, qPrintable("AWS SigV4 cases missing in " + suiteDir));
        for (const QString &name : cases)
            QTest::newRow(qPrintable(name)) << name;
    }
    void reproducesAwsSuite() {
        QFETCH(QString, name);
        QByteArray amzDate;
        SignableRequest request = parseSuiteRequest(readCaseFile(name, ".req"), &amzDate);
        const QByteArray expectedCanonical = readCaseFile(name, ".creq");
        addHeadersSetBeforeSigning(request, readCaseFile(name, ".sreq"), expectedCanonical);
        const SigningScope scope{amzDate, "us-east-1", "service"};

        const QByteArray canonical = sigv4::canonicalRequest(request);
        QCOMPARE(canonical, expectedCanonical);
        QCOMPARE(sigv4::stringToSign(scope, canonical), readCaseFile(name, ".sts"));
        QCOMPARE(sigv4::authorization(request, suiteKeys, scope), readCaseFile(name, ".authz"));
    }

    // RFC 4231 and FIPS 180-2 vectors. Each HMAC follows one under another key, as in a
    // signature's chain of keys: no key may carry over, not even to an empty one.
    void hashesAsTheStandardsSay_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expectedHex");
        QTest::newRow("SHA-256 of abc")
            << QByteArray() << QByteArray("abc")
            << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("HMAC, short key")
            << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
            << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        QTest::newRow("HMAC, key longer than a block")
            << QByteArray(131, '\xaa')
            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
            << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
        QTest::newRow("HMAC, empty key")
            << QByteArray("") << QByteArray()
            << QByteArray("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    }
    void hashesAsTheStandardsSay() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expectedHex);
        if (key.isNull()) {
            QCOMPARE(sigv4::hexSha256(data), expectedHex);
            return;
        }
        hmacSha256("another key", data);
        QCOMPARE(hmacSha256(key, data).toHex(), expectedHex);
    }

    void formatsAmzDateInUtc() {
        const QDateTime inSeoul(QDate(2015, 8, 30), QTime(21, 36, 0), Qt::OffsetFromUTC, 9 * 3600);
        QCOMPARE(sigv4::amzDate(inSeoul), QByteArray("20150830T123600Z"));
    }

    void matchesBotocoreForSts_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sessionToken");
        QTest::addColumn<QByteArray>("region");
        QTest::newRow("long-lived keys") << stsBody(40) << QString() << QByteArray("us-east-1");
        QTest::newRow("session token")
            << stsBody(40) << QStringLiteral("FwoGZXIvYXdzEJr//////////wEaDA+token==")
            << QByteArray("us-east-1");
        QTest::newRow("10 KB assertion, regional")
            << stsBody(10'000) << QStringLiteral("token") << QByteArray("us-gov-west-1");
    }
    void matchesBotocoreForSts() {
        QFETCH(QByteArray, body);
        QFETCH(QString, sessionToken);
        QFETCH(QByteArray, region);
        const SigningKeys keys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                               sessionToken};
        const SigningScope scope{"20240229T235959Z", region, "sts"};
        const QList<std::pair<QByteArray, QByteArray>> headers{
            {"content-type", "application/x-www-form-urlencoded"},
            {"Host", "sts.amazonaws.com"},
            {"x-amz-content-sha256", sigv4::hexSha256(body)}};
        SignableRequest request{"POST", "/", {}, headers, sigv4::hexSha256(body)};
        request.headers.append({"X-Amz-Date", scope.amzDate});
        if (!sessionToken.isEmpty())
            request.headers.append({"X-Amz-Security-Token", sessionToken.toUtf8()});

        const ReferenceSignature reference =
            botocoreSignature("https://sts.amazonaws.com/", body, headers, scope.amzDate,
                              keys.accessKeyId, keys.secretAccessKey, sessionToken, region);
        QVERIFY2(reference.errorText.isEmpty(), qPrintable(reference.errorText));
        const QByteArray canonical = sigv4::canonicalRequest(request);
        QCOMPARE(canonical, reference.canonicalRequest);
        QCOMPARE(sigv4::stringToSign(scope, canonical), reference.stringToSign);
        QCOMPARE(sigv4::authorization(request, keys, scope), reference.authorization);
    }
};

QTEST_GUILESS_MAIN(SigV4Test)
#include "sigv4_test.moc"
