#include "views/welcome_page_state.h"

#include "app_context.h"
#include "views/app_list_page_state.h"

WelcomePageState::WelcomePageState(AppContext &context)
    : ScreenState(QStringLiteral("WelcomePage"), context), _oauth(context.makeSignIn()) {}

WelcomePageState::~WelcomePageState() = default;

void WelcomePageState::login() {
    _oauth->login().then(this, [this](const std::optional<Authorization> &authorization) {
        // Another sign-in from this screen may already have replaced it.
        if (!authorization || !context().navigator.contains(this))
            return;
        context().navigator.replaceTop(new AppListPageState(context(), *authorization));
    });
}
