/*
 * Turns layers of text into one checked Settings value. loadSettings lays the build defaults down
 * first, lets readConfigFile put each file's values over them, adds the secret from the
 * environment last, and only then has settingsFrom check and convert the result, so a bad value
 * that a later layer replaces does no harm. The checks throw SettingProblem, which knows the
 * setting but not its source; loadSettings catches it, looks the source up in the origins recorded
 * on the way, and throws a SettingsError the user can act on.
 */
#include "core/settings/settings.h"

#include "build_settings.h"
#include "core/diagnostics/log_categories.h"
#include "core/fs/regular_file.h"
#include "core/net/http_exchange.h"
#include "core/net/loopback_host.h"
#include "core/settings/console_browser.h"

#include <QHash>
#include <QStandardPaths>
#include <algorithm>

namespace {

using Values = QHash<QString, QString>;

// What is wrong with one setting, before the file it comes from is put in front.
struct SettingProblem {
    // Must be the key as written in the file, since loadSettings looks up the value's origin by
    // it.
    QString name;
    QString text;
};

constexpr int shortestSignInSeconds = 10;
// A day; far below where a timer's milliseconds would overflow.
constexpr int longestSignInSeconds = 86'400;

// Long enough to paste into a terminal or two; at most an hour, so that a secret never lingers.
constexpr int shortestClipboardSeconds = 5;
constexpr int longestClipboardSeconds = 3'600;

const QString accountsSection = QStringLiteral("accounts");

// Checked by hand rather than by regular expression: settings are read at every start, and the
// expression engine would cost the window's first frame its time and memory.
bool isDigit(QChar c) {
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool isLowerOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || isDigit(c);
}

bool isLetterOrDigit(QChar c) {
    return isLowerOrDigit(c) || (c >= u'A' && c <= u'Z');
}

bool isVisibleAscii(QChar c) {
    // Leaves out the blank just below this range and the delete character just above it, as well
    // as everything outside ASCII.
    return c >= u'\x21' && c <= u'\x7e';
}

// Not empty, and every character allowed.
bool allOf(const QString &value, bool (*allowed)(QChar)) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !value.isEmpty() && std::all_of(value.cbegin(), value.cend(), allowed);
}

// Words of lower-case letters and digits joined by single hyphens, as us-east-1.
bool isRegionName(const QString &value) {
    // A doubled, leading or trailing hyphen yields an empty word, which allOf refuses; an empty
    // value splits into one empty word and is refused the same way.
    const QStringList words = value.split(u'-');
    return std::all_of(words.cbegin(), words.cend(),
                       [](const QString &word) { return allOf(word, isLowerOrDigit); });
}

// Every key a quillmere.conf may set outside [accounts]; a key not listed is named as unknown.
// A new setting adds its key here.
const QStringList knownKeys = {
    QStringLiteral("sign_in_host"),
    QStringLiteral("client_id"),
    QStringLiteral("client_secret"),
    QStringLiteral("redirect_uri"),
    QStringLiteral("callback_scheme"),
    QStringLiteral("portal_host"),
    QStringLiteral("sts_region"),
    QStringLiteral("scope"),
    QStringLiteral("sign_in_timeout_seconds"),
    QStringLiteral("issuer"),
    QStringLiteral("clipboard_clear_seconds"),
    QStringLiteral("ca_bundle"),
    QStringLiteral("keep_sign_in"),
    QStringLiteral("console_browser"),
    QStringLiteral("console_issuer"),
    QStringLiteral("color_scheme"),
};

// Far beyond any real settings file; a device or a runaway file must not fill the memory.
constexpr qint64 maximumConfigBytes = 1024 * 1024;

// One of these gathers the outcome of all files in turn. Whatever writes a value over another must
// write its origin too, or an error would name the wrong file.
struct ConfigValues {
    Values values;
    Values origins; // where each value comes from: its file, or the variable
    Values accountNames;
    QStringList notices;
};

// "key = value" lines; "#" and ";" start comments. Lines under "[accounts]" name accounts;
// other "[section]" lines are ignored.
// Only a missing file counts as no settings; one that is there but cannot be read is an error.
void readConfigFile(const QString &path, ConfigValues &config) {
    std::optional<QByteArray> bytes;
    try {
        bytes = readRegularFile(path, maximumConfigBytes);
    } catch (const FileError &error) {
        throw SettingsError(QStringLiteral("the settings cannot be read: %1").arg(error.message()));
    }
    qCDebug(lcSettings).noquote() << path << (bytes ? "is read" : "is not there");
    if (!bytes)
        return;
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    // Starts empty for each file, so an [accounts] heading does not reach into the next one.
    QString section;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString trimmed = lines[index].trimmed();
        const qsizetype lineNumber = index + 1;
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // A heading without its closing bracket counts as no section. After any heading but
            // [accounts], lines are read as ordinary settings again.
            section = close > 0 ? trimmed.mid(1, close - 1).trimmed() : QString();
            continue;
        }
        // The first "=" divides the line, so "scope = a=b" gives the value "a=b". Position 0 would
        // mean an empty key and -1 no "=" at all; both are errors. A "#" further along the line
        // stays part of the value.
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals <= 0)
            throw SettingsError(
                QStringLiteral("%1, line %2: unreadable line (expected key = value)")
                    .arg(path)
                    .arg(lineNumber));
        const QString key = trimmed.left(equals).trimmed();
        const QString value = trimmed.mid(equals + 1).trimmed();
        if (section != accountsSection) {
            if (!knownKeys.contains(key)) {
                // Only the key: a mistyped line may well hold a secret.
                config.notices.append(QStringLiteral("%1, line %2: unknown setting %3 is ignored")
                                          .arg(path)
                                          .arg(lineNumber)
                                          .arg(key));
                continue;
            }
            // insert replaces what an earlier file or the defaults gave, which is how the later
            // file wins.
            config.values.insert(key, value);
            config.origins.insert(key, path);
            continue;
        }
        // These errors are thrown complete, since the path is at hand here and account lines have
        // no entry in origins.
        if (key.size() != 12 || !allOf(key, isDigit))
            throw SettingsError(
                QStringLiteral("%1: \"%2\" in [accounts] is not a 12-digit account id")
                    .arg(path, key));
        if (value.isEmpty())
            throw SettingsError(
                QStringLiteral("%1: account %2 in [accounts] has no name").arg(path, key));
        // Names add up over the files; for the same account the later file's name stays.
        config.accountNames.insert(key, value);
    }
}

// host[:port], reached over https; "http://" is accepted for a loopback host only.
QUrl serverUrl(const QString &name, const QString &value) {
    // The scheme is put in front before parsing, because in a bare "host:8443" the part before the
    // colon could be taken for the scheme.
    const bool hasScheme = value.contains(QStringLiteral("://"));
    const QUrl url(hasScheme ? value : QStringLiteral("https://") + value, QUrl::StrictMode);
    const bool plainPath = url.path().isEmpty() || url.path() == QStringLiteral("/");
    if (value.isEmpty() || !url.isValid() || url.host().isEmpty() || !plainPath || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty())
        throw SettingProblem{name, QStringLiteral("must be host[:port]")};
    // Tested before the general scheme check so that plain http gets its own message; any scheme
    // other than these two is answered with the expected form.
    if (url.scheme() == QStringLiteral("http") && !isLoopbackHost(url.host()))
        throw SettingProblem{
            name, QStringLiteral("asks for plain http to a host that is not loopback; use https")};
    if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))
        throw SettingProblem{name, QStringLiteral("must be host[:port]")};
    return url.adjusted(QUrl::StripTrailingSlash);
}

QString required(const Values &values, const QString &name) {
    const QString value = values.value(name);
    if (value.isEmpty())
        throw SettingProblem{name, QStringLiteral("is missing")};
    return value;
}

void requireWellFormed(const QString &name, bool wellFormed) {
    if (!wellFormed)
        throw SettingProblem{name, QStringLiteral("is malformed")};
}

int boundedSeconds(const Values &values, const QString &name, int shortest, int longest) {
    const QString value = values.value(name);
    // At most nine digits keeps toInt within range, as 999999999 is below 2147483647. Everything
    // else, such as "-5", "1.5" or an empty value, becomes 0, which is refused because both
    // callers ask for a shortest time above zero.
    const int seconds = value.size() <= 9 && allOf(value, isDigit) ? value.toInt() : 0;
    if (seconds < shortest || seconds > longest)
        throw SettingProblem{name, QStringLiteral("must be a whole number of seconds from %1 to %2")
                                       .arg(shortest)
                                       .arg(longest)};
    return seconds;
}

bool switchSetting(const Values &values, const QString &name, bool byDefault) {
    // Only a missing key takes the default; a key that is there with an empty value matches
    // neither list and is refused.
    if (!values.contains(name))
        return byDefault;
    const QString value = values.value(name).toLower();
    if (QStringList{"true", "on", "yes", "1"}.contains(value))
        return true;
    if (QStringList{"false", "off", "no", "0"}.contains(value))
        return false;
    throw SettingProblem{name, QStringLiteral("must be true or false")};
}

ColorSchemeChoice colorSchemeSetting(const Values &values) {
    // The default applies to a missing key only, so an empty color_scheme is an error. Upper and
    // lower case are alike.
    const QString value = values.value(QStringLiteral("color_scheme"), QStringLiteral("system"));
    const QString name = value.toLower();
    if (name == u"system")
        return ColorSchemeChoice::System;
    if (name == u"light")
        return ColorSchemeChoice::Light;
    if (name == u"dark")
        return ColorSchemeChoice::Dark;
    throw SettingProblem{QStringLiteral("color_scheme"),
                         QStringLiteral("must be system, light or dark")};
}

Settings settingsFrom(const Values &values) {
    // Stops at the first problem, so a user with several mistakes sees them one at a time.
    // Optional settings that are absent leave the member as Settings initialises it.
    Settings settings;
    SignInSettings &signIn = settings.signIn;
    signIn.serverUrl = serverUrl(QStringLiteral("sign_in_host"), values.value("sign_in_host"));
    signIn.clientId = required(values, QStringLiteral("client_id"));
    requireWellFormed(QStringLiteral("client_id"), allOf(signIn.clientId, isLetterOrDigit));
    signIn.clientSecret = required(values, QStringLiteral("client_secret"));
    requireWellFormed(QStringLiteral("client_secret"), allOf(signIn.clientSecret, isVisibleAscii));
    signIn.redirectUri = required(values, QStringLiteral("redirect_uri"));
    // Parsed only to be checked; the setting itself keeps the text exactly as the user wrote it.
    const QUrl redirect(signIn.redirectUri, QUrl::StrictMode);
    if (!redirect.isValid() || redirect.scheme().isEmpty() || redirect.host().isEmpty() ||
        !redirect.path().isEmpty() || redirect.hasQuery() || redirect.hasFragment())
        throw SettingProblem{QStringLiteral("redirect_uri"),
                             QStringLiteral("must be scheme://host")};
    // Without a setting of its own the callback scheme is that of redirect_uri. One that is given
    // may differ in letter case only, as QUrl turns the scheme it parsed into lower case.
    signIn.callbackScheme = values.value(QStringLiteral("callback_scheme"), redirect.scheme());
    if (signIn.callbackScheme.compare(redirect.scheme(), Qt::CaseInsensitive) != 0)
        throw SettingProblem{QStringLiteral("callback_scheme"),
                             QStringLiteral("differs from the scheme of redirect_uri")};
    signIn.scope = values.value(QStringLiteral("scope"));
    signIn.issuer = values.value(QStringLiteral("issuer"));
    if (values.contains(QStringLiteral("sign_in_timeout_seconds")))
        signIn.timeoutSeconds = boundedSeconds(values, QStringLiteral("sign_in_timeout_seconds"),
                                               shortestSignInSeconds, longestSignInSeconds);

    settings.portalUrl = serverUrl(QStringLiteral("portal_host"), values.value("portal_host"));
    settings.stsRegion = required(values, QStringLiteral("sts_region"));
    requireWellFormed(QStringLiteral("sts_region"), isRegionName(settings.stsRegion));
    const QString caBundle = values.value(QStringLiteral("ca_bundle"));
    // An empty value means no bundle. A named bundle that yields no certificate is an error, so
    // that the user does not run without the authorities they asked for.
    if (!caBundle.isEmpty()) {
        settings.caCertificates = loadCaBundle(caBundle);
        if (settings.caCertificates.isEmpty())
            throw SettingProblem{QStringLiteral("ca_bundle"),
                                 QStringLiteral("names no readable PEM certificates")};
    }
    settings.keepSignIn = switchSetting(values, QStringLiteral("keep_sign_in"), true);
    if (values.contains(QStringLiteral("clipboard_clear_seconds")))
        settings.clipboardClearSeconds =
            boundedSeconds(values, QStringLiteral("clipboard_clear_seconds"),
                           shortestClipboardSeconds, longestClipboardSeconds);
    if (values.contains(QStringLiteral("console_browser"))) {
        try {
            settings.consoleBrowser = consoleBrowserWords(values.value("console_browser"));
        } catch (const InvalidArgumentError &error) {
            // Turned into the local type so that this failure, too, is reported with the file it
            // came from.
            throw SettingProblem{error.name(), error.message()};
        }
    }
    settings.consoleIssuer = values.value(QStringLiteral("console_issuer"));
    // Empty leaves the issuer unset; otherwise it needs a host and one of the two web schemes,
    // though unlike the server settings it may have a path.
    if (!settings.consoleIssuer.isEmpty()) {
        const QUrl issuer(settings.consoleIssuer, QUrl::StrictMode);
        if (!issuer.isValid() || issuer.host().isEmpty() ||
            (issuer.scheme() != u"https" && issuer.scheme() != u"http"))
            throw SettingProblem{QStringLiteral("console_issuer"),
                                 QStringLiteral("must be an http or https URL")};
    }
    settings.colorScheme = colorSchemeSetting(values);
    return settings;
}

} // namespace

Settings loadSettings(const QStringList &configFilesLowestFirst,
                      const QProcessEnvironment &environment) {
    ConfigValues config;
    // The defaults get no origin. A problem with one of them is therefore answered with the file
    // in which the user can set it.
    config.values = {
        {QStringLiteral("sign_in_host"), QString::fromUtf8(build_settings::signInHost)},
        {QStringLiteral("client_id"), QString::fromUtf8(build_settings::clientId)},
        {QStringLiteral("redirect_uri"), QString::fromUtf8(build_settings::redirectUri)},
        {QStringLiteral("portal_host"), QString::fromUtf8(build_settings::portalHost)},
        {QStringLiteral("sts_region"), QString::fromUtf8(build_settings::stsRegion)},
    };
    for (const QString &path : configFilesLowestFirst)
        readConfigFile(path, config);
    // Put in after the files, so the variable wins over a client_secret in any of them. Even an
    // empty variable replaces the file's secret, and is then reported as missing under the
    // variable's name.
    if (environment.contains(QStringLiteral("QUILLMERE_CLIENT_SECRET"))) {
        config.values.insert(QStringLiteral("client_secret"),
                             environment.value(QStringLiteral("QUILLMERE_CLIENT_SECRET")));
        config.origins.insert(QStringLiteral("client_secret"),
                              QStringLiteral("QUILLMERE_CLIENT_SECRET"));
    }

    try {
        Settings settings = settingsFrom(config.values);
        settings.accountNames = config.accountNames;
        settings.notices = config.notices;
        return settings;
    } catch (const SettingProblem &problem) {
        // Said where the user can mend it: the file the value came from, else the user's own.
        const QString origin = config.origins.value(problem.name);
        // An origin exists when a file or the variable set the value, for example "client_secret
        // =" in a file, which is reported as missing with that file's path. Without one, the last
        // file of the list is suggested, as it has the highest rank.
        if (!origin.isEmpty())
            throw SettingsError(
                QStringLiteral("%1: setting %2 %3").arg(origin, problem.name, problem.text));
        const QString userFile = configFilesLowestFirst.isEmpty()
                                     ? QStringLiteral("quillmere.conf")
                                     : configFilesLowestFirst.constLast();
        throw SettingsError(QStringLiteral("setting %1 %2 (set it in %3)")
                                .arg(problem.name, problem.text, userFile));
    }
}

QStringList standardConfigFiles() {
    QStringList files;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Qt lists the user's folder first and the system's after it; walking backwards gives the
    // lowest-first order that loadSettings needs for the user's file to win.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
        files.append(*folder + QStringLiteral("/quillmere.conf"));
    return files;
}
