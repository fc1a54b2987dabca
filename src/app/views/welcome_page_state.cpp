/*
 * Runs the sign-in behind the first screen and, when it succeeds, puts the list of applications in
 * the screen's place. login and cancel both raise _attempt, and an answer is taken only while the
 * number it was started with is still the current one.
 */
#include "views/welcome_page_state.h"

#include "app_context.h"
#include "domains/failure_text.h"
#include "views/app_list_page_state.h"
#include "when_finished.h"

WelcomePageState::WelcomePageState(AppContext &context)
    : ScreenState(QStringLiteral("WelcomePage"), context), _oauth(context.makeSignIn()) {
    setFailure(context.settingsProblem);
}

// Defined here because the header only declares SignIn, and unique_ptr needs the whole type to
// delete it.
WelcomePageState::~WelcomePageState() = default;

void WelcomePageState::login() {
    const int attempt = ++_attempt;
    setFailure({});
    setWaiting(true);
    whenFinished(this, _oauth->login(), [this, attempt](const QFuture<Authorization> &finished) {
        // After login (1) and then cancel (2), the answer numbered 1 ends here.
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
    if (!_isWaiting)
        return;
    // Raised before the old sign-in is destroyed, so that whatever it still answers no longer
    // counts.
    ++_attempt;
    setWaiting(false);
    // As when the screen goes: the old sign-in's session and hand-over end with it.
    _oauth.reset();
    _oauth = context().makeSignIn();
}

void WelcomePageState::setWaiting(bool isWaiting) {
    // A second login during a wait stops here, which keeps each beginWait paired with one endWait.
    if (_isWaiting == isWaiting)
        return;
    _isWaiting = isWaiting;
    if (isWaiting)
        beginWait(tr("Waiting for the sign-in in your browser\u2026"));
    else
        endWait();
    emit isWaitingChanged();
}
