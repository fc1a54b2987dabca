#pragma once

#include "app_context.h"
#include "infrastructures/oauth/resume_watcher.h"
#include "infrastructures/oauth/shared_sign_in.h"

class WebAuthSession;
class QQmlApplicationEngine;
class QQuickWindow;

// App's entry: builds the application root (title, theme, locale, the screen stack with the
// Welcome screen) in the window program's QML engine.
class QuillmereApp {
public:
    QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings);
    // As the window starts it: sign-in through the browser session, or, without usable
    // settings, a Login that says sign-in is not set up. The session outlives the app.
    QuillmereApp(WebAuthSession &session, std::optional<Settings> settings);
    QuillmereApp(const QuillmereApp &) = delete;
    QuillmereApp &operator=(const QuillmereApp &) = delete;

    // The main window, or nullptr when the root could not be loaded.
    QQuickWindow *load(QQmlApplicationEngine &engine);
    AppContext &context() { return _context; }

private:
    // Before the context, so that the screens, which may still be waiting on a sign-in, go
    // first.
    std::unique_ptr<ResumeWatcher> _resumeWatcher;
    std::unique_ptr<SharedSignIn> _sharedSignIn;
    AppContext _context;
};
