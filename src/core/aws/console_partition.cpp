/*
 * Finds the sign-in and console addresses for a role's AWS partition and lets the environment
 * replace the sign-in address. consolePartitionOf looks the partition up in a fixed table, and
 * federationBase takes its result as the default. A partition outside the table is an error, with
 * no fallback to another.
 */
#include "core/aws/console_partition.h"

#include "core/model/errors.h"
#include "core/net/loopback_host.h"

namespace {

struct KnownPartition {
    const char *name;
    const char *signIn;
    const char *console;
};

// C strings let the table be constexpr; only the entry that matches is turned into QString and
// QUrl.
constexpr KnownPartition knownPartitions[] = {
    {"aws", "https://signin.aws.amazon.com", "https://console.aws.amazon.com"},
    {"aws-cn", "https://signin.amazonaws.cn", "https://console.amazonaws.cn"},
    {"aws-us-gov", "https://signin.amazonaws-us-gov.com", "https://console.amazonaws-us-gov.com"},
};

} // namespace

ConsolePartition consolePartitionOf(const QString &roleArn) {
    const QStringList fields = roleArn.split(u':');
    // Empty fields count, and colons in the resource add more, hence at least six. In
    // arn:aws-cn:iam::123456789012:role/Dev there are exactly six, and field 1 is aws-cn.
    if (fields.size() < 6 || fields[0] != QLatin1String("arn"))
        throw InvalidArgumentError(QStringLiteral("roleArn"),
                                   QStringLiteral("the role is not named by an ARN"));
    for (const KnownPartition &known : knownPartitions)
        if (fields[1] == QLatin1String(known.name))
            return {QString::fromLatin1(known.name), QUrl(QString::fromLatin1(known.signIn)),
                    QUrl(QString::fromLatin1(known.console))};
    throw InvalidArgumentError(
        QStringLiteral("roleArn"),
        QStringLiteral("no console sign-in is known for the AWS partition \"%1\"").arg(fields[1]));
}

QUrl federationBase(const ConsolePartition &partition, const QProcessEnvironment &environment) {
    const QString variable = QStringLiteral("AWS_ENDPOINT_URL_SIGNIN");
    const QString value = environment.value(variable);
    if (value.isEmpty())
        return partition.signInBase;
    const QUrl url(value, QUrl::StrictMode);
    const bool secure = url.scheme() == QLatin1String("https");
    const bool plainToLoopback =
        url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
    // A query or fragment would stand in the way of the path added later. The error names the
    // variable but does not quote its value, which may hold a password.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !(secure || plainToLoopback))
        throw FormatError(variable +
                          QStringLiteral(" must be an https URL (http only to a loopback host)"));
    // The endpoint's path goes after it: no slash of its own may double the one put there.
    QUrl base = url;
    QString path = url.path();
    // Every trailing slash goes: /proxy// becomes /proxy, and a lone / becomes empty.
    while (path.endsWith(u'/'))
        path.chop(1);
    base.setPath(path);
    return base;
}
