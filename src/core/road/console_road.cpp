/*
 * Makes a console login URL from a role's credentials and hands it to a browser. Construction
 * settles the partition, destination and issuer; loginUrl then asks the federation endpoint for a
 * sign-in token and combines it with them. Opening the browser is a separate step that takes the
 * finished URL and puts a one-time local redirect in front of it.
 */
#include "core/road/console_road.h"

#include "core/auth/browser_launch.h"

// The partition is worked out once from the role's ARN and passed on, so the federation endpoint
// and the destination cannot belong to different partitions.
ConsoleRoad::ConsoleRoad(QNetworkAccessManager &network, const Settings &settings,
                         const AwsRole &role, const ConsoleTarget &target,
                         const QProcessEnvironment &environment)
    : ConsoleRoad(network, settings, consolePartitionOf(role.roleArn()), target, environment) {}

// An empty consoleIssuer setting falls back to the portal's URL.
ConsoleRoad::ConsoleRoad(QNetworkAccessManager &network, const Settings &settings,
                         const ConsolePartition &partition, const ConsoleTarget &target,
                         const QProcessEnvironment &environment)
    : _federation(network, federationBase(partition, environment), settings.caCertificates),
      _destination(consoleDestination(partition, target)),
      _issuer(settings.consoleIssuer.isEmpty() ? settings.portalUrl.toString()
                                               : settings.consoleIssuer) {}

// The session length is derived from the credentials and now. The continuation reads the road's
// members, so the road has to live until the future finishes.
QFuture<QUrl> ConsoleRoad::loginUrl(const Credentials &credentials, const QDateTime &now) {
    return _federation
        .getSigninToken(credentials, FederationClient::sessionSecondsFor(credentials, now))
        .then([this](const QString &token) {
            return _federation.loginUrl(_issuer, _destination, token);
        });
}

std::unique_ptr<OneTimeRedirect> openConsoleInBrowser(const QUrl &loginUrl,
                                                      const QStringList &consoleBrowser,
                                                      ConsoleBrowserValues values) {
    // The redirect has to exist before the browser starts, since its address is what the browser
    // is given.
    auto redirect = std::make_unique<OneTimeRedirect>(loginUrl, consoleHandOffLimit);
    values.url = redirect->address().toString(QUrl::FullyEncoded);
    const bool started = consoleBrowser.isEmpty()
                             ? openInBrowser(redirect->address())
                             : startBrowserProgram(consoleBrowserCommand(consoleBrowser, values));
    // Throwing here also destroys the redirect, so no address stays open for a browser that never
    // started.
    if (!started)
        throw Error(consoleBrowser.isEmpty()
                        ? QStringLiteral("the browser could not be started")
                        : QStringLiteral("the console_browser command could not be started"));
    return redirect;
}
