/*
 * An opening runs in two asynchronous stages: open() has a ConsoleRoad make the login URL, then
 * handToBrowser() offers it through a one-time redirect and waits until it is taken. Both stages
 * end in finish(), which clears _road and _redirect, the two pointers isOpening() reads, and
 * reports the outcome. cancel() clears them too, but raises _attempt so that a pending
 * continuation finds itself outdated.
 */
#include "gui/screens/credentials/console_opener.h"

#include "core/async/when_finished.h"
#include "gui/app_context.h"

ConsoleOpener::ConsoleOpener(AppContext &context, App app, AwsRole role, QObject *parent)
    : QObject(parent), _context(context), _app(std::move(app)), _role(std::move(role)) {}

void ConsoleOpener::open(const Credentials &credentials) {
    if (isOpening())
        return;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    try {
        const ConsoleTarget target{
            consoleRegion(std::nullopt, environment, _context.settings.stsRegion), {}, {}};
        // If this throws, _road stays empty, so isOpening() never became true and failed() goes
        // out without isOpeningChanged().
        _road = std::make_unique<ConsoleRoad>(_context.network(), _context.settings, _role, target,
                                              environment);
    } catch (const Error &error) {
        emit failed(error.message());
        return;
    }
    emit isOpeningChanged();
    whenFinished(this, _road->loginUrl(credentials, _context.clock()),
                 [this, attempt = ++_attempt](const QFuture<QUrl> &made) {
                     if (attempt != _attempt)
                         return;
                     try {
                         // If starting the hand-over throws, the catch below ends the opening as
                         // well, with _redirect still empty.
                         handToBrowser(made.result());
                     } catch (const Error &error) {
                         finish(error.message());
                     }
                 });
}

void ConsoleOpener::handToBrowser(const QUrl &loginUrl) {
    const QString account = _role.accountId();
    _redirect = openConsoleInBrowser(loginUrl, _context.settings.consoleBrowser,
                                     {{},
                                      account,
                                      _context.settings.accountNames.value(account),
                                      _role.roleName(),
                                      _app.name()});
    whenFinished(this, _redirect->taken(), [this, attempt = _attempt](QFuture<void> taken) {
        if (attempt != _attempt)
            return;
        try {
            taken.waitForFinished();
            finish({});
        } catch (const RedirectTimeoutError &) {
            finish(tr("The browser did not open the console within %1 s")
                       .arg(consoleHandOffLimit.count()));
        } catch (const Error &error) {
            finish(error.message());
        }
    });
}

void ConsoleOpener::cancel() {
    if (!isOpening())
        return;
    // Raised before the pointers go, so an answer already on its way no longer matches the number
    // its lambda captured.
    ++_attempt;
    _redirect.reset();
    _road.reset();
    emit isOpeningChanged();
}

void ConsoleOpener::finish(const QString &failure) {
    // Not from within the redirect's own signal: it goes later.
    if (_redirect)
        _redirect.release()->deleteLater();
    _road.reset();
    emit isOpeningChanged();
    // The outcome is signalled last, when both pointers are empty again, so a slot may call open()
    // straight away.
    if (failure.isEmpty())
        emit opened();
    else
        emit failed(failure);
}
