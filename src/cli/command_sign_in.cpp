#include "command_sign_in.h"

#include "await.h"
#include "browser_web_auth_session.h"
#include "exit_status.h"
#include "infrastructures/console_line.h"
#include "infrastructures/oauth/oauth.h"
#include "infrastructures/oauth/resume_watcher.h"

Authorization signInFromCommand(const Settings &settings) {
    printLine(QStringLiteral("Signing in through your browser\u2026"));
    BrowserWebAuthSession session;
    // A command has no window to come back to: nothing ever ends the sign-in early.
    ResumeWatcher resumeWatcher(session);
    OAuth oauth(settings.signIn, settings.caCertificates, session, resumeWatcher);
    try {
        return await(oauth.login());
    } catch (const SignInError &error) {
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    }
}
