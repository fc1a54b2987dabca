/*
 * Chooses the region and the console page where a sign-in lands. The region found by consoleRegion
 * goes into the ConsoleTarget, from which consoleDestination builds a URL, unless the target names
 * a whole URL, which it checks instead. Input that fails a check throws InvalidArgumentError and
 * is not corrected.
 */
#include "core/aws/console_destination.h"

#include "core/model/errors.h"

#include <QRegularExpression>

namespace {

// Takes runs of lower-case letters and digits joined by single dashes: eu-west-1 matches, while
// eu--west, -eu and EU-WEST-1 do not.
bool isRegionName(const QString &region) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(region).hasMatch();
}

bool onConsoleHost(const QUrl &url, const QString &consoleHost) {
    const QString host = url.host();
    // The added dot ties the match to a whole label: the console host with eu-west-1. in front
    // passes, with just my in front it does not.
    return host == consoleHost || host.endsWith(u'.' + consoleHost);
}

} // namespace

QString consoleRegion(const std::optional<QString> &asked, const QProcessEnvironment &environment,
                      const QString &stsRegion) {
    if (asked) {
        if (!isRegionName(*asked))
            throw InvalidArgumentError(QStringLiteral("region"),
                                       QStringLiteral("--region is not a region name"));
        return *asked;
    }
    for (const QString &variable :
         {QStringLiteral("AWS_REGION"), QStringLiteral("AWS_DEFAULT_REGION")}) {
        const QString region = environment.value(variable);
        // An empty variable counts as unset, but a malformed AWS_REGION throws even when
        // AWS_DEFAULT_REGION is well formed.
        if (region.isEmpty())
            continue;
        if (!isRegionName(region))
            throw InvalidArgumentError(QStringLiteral("region"),
                                       variable + QStringLiteral(" is not a region name"));
        return region;
    }
    return stsRegion;
}

void checkServiceName(const QString &service) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]+$"));
    if (!pattern.match(service).hasMatch())
        throw InvalidArgumentError(
            QStringLiteral("service"),
            QStringLiteral("--service takes lower-case letters, digits and dashes only"));
}

QUrl consoleDestination(const ConsolePartition &partition, const ConsoleTarget &target) {
    const QString consoleHost = partition.consoleBase.host();
    if (!target.url.isEmpty()) {
        const QUrl url(target.url, QUrl::StrictMode);
        // port(443) yields 443 when the URL names no port, so no port and :443 both pass and :8443
        // does not.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() ||
            url.port(443) != 443 || !onConsoleHost(url, consoleHost))
            throw InvalidArgumentError(
                QStringLiteral("destination"),
                QStringLiteral("--destination must be an https URL on %1 or a subdomain of it")
                    .arg(consoleHost));
        return url;
    }
    // The pattern needs at least one character, so an empty service skips it. The path is then
    // /console/home, while s3 gives /s3/home.
    if (!target.service.isEmpty())
        checkServiceName(target.service);
    QUrl url = partition.consoleBase;
    url.setPath(QStringLiteral("/%1/home")
                    .arg(target.service.isEmpty() ? QStringLiteral("console") : target.service));
    url.setQuery(QStringLiteral("region=") + target.region);
    return url;
}
