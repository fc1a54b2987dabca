/*
 * Drives the welcome screen's sign-in: login starts an attempt and shows the wait, and the answer
 * either replaces this screen with the application list or becomes the failure text. Every login,
 * and every cancel of a running wait, raises _attempt, so that an answer carrying an older number
 * is dropped. Cancelling also replaces the sign-in object, which gets its wait callback attached
 * anew.
 */
#include "gui/screens/welcome/welcome_page_state.h"

#include "core/async/when_finished.h"
#include "core/model/failure_text.h"
#include "gui/app_context.h"
#include "gui/screens/app_list/app_list_page_state.h"

WelcomePageState::WelcomePageState(AppContext &context) : ScreenState(Kind::WelcomePage, context) {
    makeSignIn();
    setFailure(context.settingsProblem);
}

void WelcomePageState::makeSignIn() {
    // The old sign-in is destroyed before its successor is made, so the two never exist side by
    // side.
    _oauth.reset();
    _oauth = context().makeSignIn();
    _oauth->onWait([this](SignInWait wait) {
        if (!_isWaiting)
            return;
        // No browser opens meanwhile: that is said at once, or the wait would look stuck.
        if (wait == SignInWait::OtherSignIn)
            beginWait(otherSignInWaitText(), WaitNotice::AtOnce);
        else
            beginWait(browserWaitText());
    });
}

WelcomePageState::~WelcomePageState() = default;

QString WelcomePageState::browserWaitText() {
    return tr("Waiting for the sign-in in your browser\u2026");
}

void WelcomePageState::login() {
    const int attempt = ++_attempt;
    setFailure({});
    // Set before the sign-in starts, because the wait callback ignores reports while _isWaiting is
    // false.
    setWaiting(true);
    whenFinished(this, _oauth->login(), [this, attempt](const QFuture<Authorization> &finished) {
        if (attempt != _attempt)
            return;
        setWaiting(false);
        try {
            // result() rethrows what the sign-in failed with, which the catch below turns into
            // text.
            const Authorization authorization = finished.result();
            if (context().navigator.contains(this))
                context().navigator.replaceTop(new AppListPageState(context(), authorization));
        } catch (...) {
            setFailure(failureText(std::current_exception(), FailedAt::SignIn));
        }
    });
}

void WelcomePageState::cancel() {
    if (!_isWaiting)
        return;
    // Raised first, so that an answer arriving while the old sign-in is torn down already counts
    // as stale.
    ++_attempt;
    setWaiting(false);
    // As when the screen goes: the old sign-in ends with it, and one still waiting for its
    // turn never opens the browser.
    makeSignIn();
}

void WelcomePageState::setWaiting(bool isWaiting) {
    if (_isWaiting == isWaiting)
        return;
    _isWaiting = isWaiting;
    if (isWaiting)
        beginWait(browserWaitText());
    else
        endWait();
    emit isWaitingChanged();
}
