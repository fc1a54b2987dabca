/*
 * Runs browser sign-ins as futures, keyed by the state parameter of their URL. start() records a
 * session and opens the browser; the future then ends through deliver(), when a redirect with the
 * same state and the expected scheme arrives, or through fail(), on timeout, cancellation or a
 * browser that did not start. Both remove the session before finishing its promise, so each
 * session ends once.
 */
#include "browser_web_auth_session.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrlQuery>

namespace {

// Decoding fully makes differently escaped forms compare equal: "a%2Bb" and "a+b" both give the
// key "a+b".
QString stateOf(const QUrl &url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

bool startBrowserCommand(const QString &command, const QUrl &url) {
    const QString target = url.toString(QUrl::FullyEncoded);
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    bool placed = false;
    // The URL goes in after the command is split, so it stays within one argument whatever it
    // contains. "viewer --tab %s" fills the last argument; plain "viewer" gets the URL appended.
    for (QString &argument : arguments) {
        if (argument.contains(QStringLiteral("%s"))) {
            argument.replace(QStringLiteral("%s"), target);
            placed = true;
        }
    }
    if (!placed)
        arguments.append(target);
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

} // namespace

bool openInBrowser(const QUrl &url) {
    const QString browser = qEnvironmentVariable("BROWSER");
    if (browser.isEmpty())
        return QDesktopServices::openUrl(url);
    const QStringList commands = browser.split(u':', Qt::SkipEmptyParts);
    // Commands are tried in order, stopping at the first that starts: with "one:two", two runs
    // only if one could not be started.
    return std::any_of(commands.cbegin(), commands.cend(), [&url](const QString &command) {
        return startBrowserCommand(command, url);
    });
}

BrowserWebAuthSession::~BrowserWebAuthSession() {
    // keys() returns a copy, so fail() can remove entries from the hash during the loop.
    for (const QString &state : _sessions.keys())
        fail(state, WebAuthError::Cause::Cancelled,
             QStringLiteral("the sign-in ended with the program"));
}

QFuture<QUrl> BrowserWebAuthSession::start(const QString &url, const QString &callbackScheme,
                                           const WebAuthOptions &options) {
    auto promise = std::make_shared<QPromise<QUrl>>();
    promise->start();
    QFuture<QUrl> future = promise->future();

    const QUrl target(url, QUrl::StrictMode);
    const QString state = stateOf(target);
    // A state already pending is refused too, since inserting it again would replace the first
    // session and leave its future without a result.
    if (!target.isValid() || state.isEmpty() || _sessions.contains(state)) {
        promise->setException(WebAuthError(WebAuthError::Cause::BrowserNotStarted,
                                           QStringLiteral("the sign-in URL cannot be opened")));
        promise->finish();
        return future;
    }
    auto timeout = std::make_shared<QTimer>();
    timeout->setSingleShot(true);
    connect(timeout.get(), &QTimer::timeout, this, [this, state] {
        fail(state, WebAuthError::Cause::TimedOut, QStringLiteral("the sign-in timed out"));
    });
    timeout->start(std::chrono::seconds(options.timeoutSeconds));
    // The session must be in the hash before the browser is tried, because fail() finds the
    // promise there.
    _sessions.insert(state, {callbackScheme, promise, timeout});

    if (!openInBrowser(target))
        fail(state, WebAuthError::Cause::BrowserNotStarted,
             QStringLiteral("no browser could be started"));
    return future;
}

QFuture<void> BrowserWebAuthSession::endPendingSessions() {
    for (const QString &state : _sessions.keys())
        fail(state, WebAuthError::Cause::Cancelled, QStringLiteral("the sign-in was ended"));
    return QtFuture::makeReadyFuture();
}

bool BrowserWebAuthSession::deliver(const QUrl &callback) {
    const auto found = _sessions.constFind(stateOf(callback));
    if (found == _sessions.cend() ||
        callback.scheme().compare(found->callbackScheme, Qt::CaseInsensitive) != 0)
        return false;
    // This copy keeps the promise alive after the entry is erased.
    const Session session = *found;
    _sessions.erase(found);
    session.promise->addResult(callback);
    session.promise->finish();
    return true;
}

void BrowserWebAuthSession::fail(const QString &state, WebAuthError::Cause cause,
                                 const QString &reason) {
    // take() returns an empty Session for an unknown state; its null promise makes a second call
    // for the same state harmless.
    const Session session = _sessions.take(state);
    if (!session.promise)
        return;
    session.promise->setException(WebAuthError(cause, reason));
    session.promise->finish();
}
