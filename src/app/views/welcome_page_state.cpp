#include "views/welcome_page_state.h"

#include "app_context.h"
#include "domains/failure_text.h"
#include "views/app_list_page_state.h"
#include "when_finished.h"

WelcomePageState::WelcomePageState(AppContext &context)
    : ScreenState(QStringLiteral("WelcomePage"), context), _oauth(context.makeSignIn()) {}

WelcomePageState::~WelcomePageState() = default;

void WelcomePageState::login() {
    const int attempt = ++_attempt;
    setFailure({});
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
}

void WelcomePageState::setWaiting(bool isWaiting) {
    if (_isWaiting == isWaiting)
        return;
    _isWaiting = isWaiting;
    emit isWaitingChanged();
}
