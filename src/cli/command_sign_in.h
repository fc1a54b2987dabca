#pragma once

#include "cli/desktop_notice.h"
#include "core/auth/authorization.h"
#include "core/auth/resume_watcher.h"
#include "core/auth/shared_sign_in.h"
#include "core/portal/orvo_client.h"
#include "core/settings/settings.h"
#include "ipc/browser_web_auth_session.h"

// The command's sign-in: the one this user already has (this process's, or kept for every
// process), else one in the user's browser as the window does, the redirect handed over to
// this process by its `state`, within the sign-in time limit. One process at a time signs in;
// the others wait for it and say so on standard error.
class CommandSignIn {
public:
    explicit CommandSignIn(const Settings &settings);

    // What a sign-in through the browser is for, shown on the desktop while it waits ("Sign in
    // to continue: " and this), since the command may run where no one sees its terminal. The
    // notice then says how the sign-in ended.
    void setNoticeSubject(const QString &subject) { _noticeSubject = subject; }

    // Throws CommandFailure with SignInFailed.
    Authorization signIn();
    // The same without waiting: the future fails with SignInError.
    QFuture<Authorization> signInLater();
    // For the portal client: a token it refused is dropped and a new sign-in made.
    OrvoClient::Renewal renewal();
    // Drops the kept sign-in. Throws CommandFailure when the Secret Service cannot be asked.
    void forget();

private:
    QFuture<Authorization> noticed(QFuture<Authorization> signIn);

    QString _noticeSubject;
    DesktopNotice _notice;
    BrowserWebAuthSession _session;
    // A command has no window to come back to: nothing ever ends the sign-in early.
    ResumeWatcher _resumeWatcher{_session};
    SharedSignIn _shared;
};
