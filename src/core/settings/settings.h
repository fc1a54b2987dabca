#pragma once

#include "core/model/errors.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QStringList>
#include <QUrl>

struct SignInSettings {
    QUrl serverUrl;
    QString clientId;
    QString clientSecret;
    QString redirectUri;
    QString callbackScheme;
    // Added to the authorization request only when set, for servers that insist on one.
    QString scope;
    int timeoutSeconds = 300;
    // When set, a callback must carry exactly this `iss` (RFC 9207); when not, `iss` is ignored.
    QString issuer;
};

// Which colour scheme the window draws in: the desktop's preference, or always one.
enum class ColorSchemeChoice { System, Light, Dark };

struct Settings {
    SignInSettings signIn;
    QUrl portalUrl;
    QString stsRegion;
    // Trusted in addition to the system's roots, for the portal and STS.
    QList<QSslCertificate> caCertificates;
    // The portal's sign-in is kept in the Secret Service for other processes and later ones.
    bool keepSignIn = true;
    // Readable names of AWS accounts, by their 12-digit id, from the [accounts] section.
    QHash<QString, QString> accountNames;
    // How long a copied secret stays on the clipboard.
    int clipboardClearSeconds = 30;
    ColorSchemeChoice colorScheme = ColorSchemeChoice::System;
    // One line each about what the files held that was passed over (an unknown key), for the
    // console.
    QStringList notices;
    // The words of the command that opens the console instead of the browser; empty: none.
    QStringList consoleBrowser;
    // The console's Issuer, where a console session that ends sends the user; empty: the
    // portal's URL.
    QString consoleIssuer;
};

// A setting that is missing or malformed; the message names it, never its value.
class SettingsError final : public ErrorKind<SettingsError> {
    using ErrorKind::ErrorKind;
};

// The build's defaults, overridden by quillmere.conf in the given folders (the system's
// first, the user's last, so the user's wins), and the client secret from
// QUILLMERE_CLIENT_SECRET over the files. Throws SettingsError.
Settings loadSettings(const QStringList &configFilesLowestFirst,
                      const QProcessEnvironment &environment);

// The quillmere.conf files of the XDG configuration folders, the system's first.
QStringList standardConfigFiles();
