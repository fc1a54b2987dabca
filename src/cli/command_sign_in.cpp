#include "command_sign_in.h"

#include "await.h"
#include "browser_web_auth_session.h"
#include "exit_status.h"
#include "infrastructures/oauth/oauth.h"
#include "infrastructures/oauth/resume_watcher.h"

#include <cstdio>

Authorization signInFromCommand(const Settings &settings) {
    std::fputs("Signing in through your browser\u2026\n", stderr);
    BrowserWebAuthSession session;
    // A command has no window to come back to: nothing ever ends the sign-in early.
    ResumeWatcher resumeWatcher(session);
    OAuth oauth(settings.signIn, settings.caCertificates, session, resumeWatcher);
    const std::optional<Authorization> authorization = await(oauth.login());
    if (!authorization)
        throw CommandFailure(
            SignInFailed, QStringLiteral("the sign-in did not complete: it was refused, "
                                         "cancelled or timed out, or the browser did not start"));
    return *authorization;
}
