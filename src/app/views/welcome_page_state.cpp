#include "views/welcome_page_state.h"

#include "app_context.h"
#include "domains/failure_text.h"
#include "views/app_list_page_state.h"
#include "when_finished.h"

namespace {

const QString browserWaitText = QStringLiteral("Waiting for the browser\u2026");

} // namespace

WelcomePageState::WelcomePageState(AppContext &context)
    : ScreenState(QStringLiteral("WelcomePage"), context), _waitingText(browserWaitText) {
    makeSignIn();
}

void WelcomePageState::makeSignIn() {
    _oauth = context().makeSignIn();
    _oauth->onWait([this](SignInWait wait) {
        setWaitingText(wait == SignInWait::OtherSignIn ? otherSignInWaitText() : browserWaitText);
    });
}

WelcomePageState::~WelcomePageState() = default;

void WelcomePageState::login() {
    const int attempt = ++_attempt;
    setFailure({});
    setWaitingText(browserWaitText);
    setWaiting(true);
    whenFinished(this, _oauth->login(), [this, attempt](const QFuture<Authorization> &finished) {
        if (attempt != _attempt)
            return;
        setWaiting(false);
        try {
            const Authorization authorization = finished.result();
            if (context().navigator.contains(this))
                context().navigator.replaceTop(new AppListPageState(context(), authorization));
        } catch (...) {
            setFailure(failureText(std::current_exception(), FailedAt::SignIn));
        }
    });
}

void WelcomePageState::cancel() {
    ++_attempt;
    setWaiting(false);
    // A sign-in still waiting for its turn then never opens the browser.
    makeSignIn();
}

void WelcomePageState::setWaitingText(const QString &text) {
    if (_waitingText == text)
        return;
    _waitingText = text;
    emit waitingTextChanged();
}

void WelcomePageState::setWaiting(bool isWaiting) {
    if (_isWaiting == isWaiting)
        return;
    _isWaiting = isWaiting;
    emit isWaitingChanged();
}
