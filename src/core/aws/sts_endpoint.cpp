/*
 * Turns a region into the URL and signing region for STS requests. A region prefix selects a
 * regional host or, with no match, the global one; an environment variable may then replace the
 * URL. The signing region is settled before the variables are read, so an override leaves it as it
 * was.
 */
#include "core/aws/sts_endpoint.h"

#include "core/model/errors.h"

namespace {

QString regionalHost(const QString &region) {
    if (region.startsWith(QLatin1String("cn-")))
        return QStringLiteral("sts.%1.amazonaws.com.cn").arg(region);
    if (region.startsWith(QLatin1String("us-gov-")))
        return QStringLiteral("sts.%1.amazonaws.com").arg(region);
    // The closing hyphen keeps this prefix and the next apart: us-isob-east-1 does not start with
    // us-iso-.
    if (region.startsWith(QLatin1String("us-isob-")))
        return QStringLiteral("sts.%1.sc2s.sgov.gov").arg(region);
    if (region.startsWith(QLatin1String("us-iso-")))
        return QStringLiteral("sts.%1.c2s.ic.gov").arg(region);
    return {};
}

} // namespace

StsEndpoint resolveStsEndpoint(const QString &region, const QProcessEnvironment &environment) {
    const QString host = regionalHost(region);
    StsEndpoint endpoint = host.isEmpty()
                               ? StsEndpoint{QUrl(QStringLiteral("https://sts.amazonaws.com")),
                                             QStringLiteral("us-east-1")}
                               : StsEndpoint{QUrl(QStringLiteral("https://") + host), region};
    for (const QString &variable :
         {QStringLiteral("AWS_ENDPOINT_URL_STS"), QStringLiteral("AWS_ENDPOINT_URL")}) {
        const QString value = environment.value(variable);
        // An empty variable counts as unset, but a malformed one throws instead of falling through
        // to the next.
        if (value.isEmpty())
            continue;
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
            throw FormatError(variable + QStringLiteral(" is not an http or https URL"));
        endpoint.url = url;
        break;
    }
    endpoint.url.setQuery(QString());
    endpoint.url.setFragment(QString());
    // An empty path becomes "/", and "/sts" becomes "/sts/".
    if (!endpoint.url.path().endsWith(u'/'))
        endpoint.url.setPath(endpoint.url.path() + u'/');
    return endpoint;
}
