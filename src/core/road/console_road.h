#pragma once

#include "core/aws/console_destination.h"
#include "core/aws/federation_client.h"
#include "core/model/aws_role.h"
#include "core/model/credentials.h"
#include "core/net/one_time_redirect.h"
#include "core/settings/console_browser.h"
#include "core/settings/settings.h"

#include <QFuture>
#include <QProcessEnvironment>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

// How long the browser has to ask for the one-time address.
inline constexpr std::chrono::seconds consoleHandOffLimit{60};

// The road from a role's credentials to its AWS web console: a sign-in token from the
// federation endpoint of the role's partition, and the login URL made with it. The road owns
// its request; destroying it aborts the request.
class ConsoleRoad {
public:
    // Throws InvalidArgumentError, before any request, for a role of no known partition or a
    // destination the partition's console does not hold ("roleArn", "service", "destination"),
    // and FormatError for an AWS_ENDPOINT_URL_SIGNIN that cannot be used.
    ConsoleRoad(QNetworkAccessManager &network, const Settings &settings, const AwsRole &role,
                const ConsoleTarget &target, const QProcessEnvironment &environment);

    // The login URL, a secret for 15 minutes: never to be logged, printed unasked or put on a
    // command line. Fails as FederationClient::getSigninToken does.
    QFuture<QUrl> loginUrl(const Credentials &credentials, const QDateTime &now);

private:
    ConsoleRoad(QNetworkAccessManager &network, const Settings &settings,
                const ConsolePartition &partition, const ConsoleTarget &target,
                const QProcessEnvironment &environment);

    FederationClient _federation;
    QUrl _destination;
    QString _issuer;
};

// Starts the browser (console_browser when set, with its words filled in from values, else as
// the sign-in's) on a one-time loopback address that redirects to loginUrl, so that the login
// URL is on no command line. values.url is ignored. Wait for taken() of the redirect returned;
// destroying it ends the hand-off. Throws NetworkError when no address can be had and Error
// when the browser could not be started.
std::unique_ptr<OneTimeRedirect> openConsoleInBrowser(const QUrl &loginUrl,
                                                      const QStringList &consoleBrowser,
                                                      ConsoleBrowserValues values);
