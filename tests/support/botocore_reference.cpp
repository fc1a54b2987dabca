/*
 * Runs botocore in a Python process to get a reference signature for tests to compare with. The
 * inputs go to the script as one JSON object on standard input, and its JSON answer comes back on
 * standard output. Each call starts a process of its own and blocks until it ends or 60 seconds
 * pass.
 */
#include "support/botocore_reference.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

ReferenceSignature botocoreSignature(const QByteArray &url, const QByteArray &body,
                                     const QList<std::pair<QByteArray, QByteArray>> &headers,
                                     const QByteArray &amzDate, const QString &accessKeyId,
                                     const QString &secretAccessKey, const QString &sessionToken,
                                     const QByteArray &region) {
    QJsonObject headerObject;
    for (const auto &[name, value] : headers)
        headerObject.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    QJsonObject input{{"amzDate", QString::fromLatin1(amzDate)},
                      {"accessKeyId", accessKeyId},
                      {"secretAccessKey", secretAccessKey},
                      {"service", "sts"},
                      {"region", QString::fromLatin1(region)},
                      {"method", "POST"},
                      {"url", QString::fromUtf8(url)},
                      {"body", QString::fromUtf8(body)},
                      {"headers", headerObject}};
    // An empty token means none: the key is then left out instead of being sent as an empty
    // string.
    if (!sessionToken.isEmpty())
        input.insert("sessionToken", sessionToken);

    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("AWS_EC2_METADATA_DISABLED", "true");
    python.setProcessEnvironment(environment);
    python.start("python3",
                 {QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/support/botocore_sigv4.py")});
    python.write(QJsonDocument(input).toJson());
    python.closeWriteChannel();
    // Waiting also fails when python3 can't be started. The three signature fields are empty then
    // and errorText is not, so a caller can test that first.
    if (!python.waitForFinished(60'000) || python.exitCode() != 0)
        return {{}, {}, {}, "botocore failed: " + QString::fromUtf8(python.readAllStandardError())};
    const QJsonObject output = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return {output["canonicalRequest"].toString().toUtf8(),
            output["stringToSign"].toString().toUtf8(),
            output["authorization"].toString().toUtf8(),
            {}};
}
