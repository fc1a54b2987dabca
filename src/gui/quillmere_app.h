#pragma once

#include "core/auth/resume_watcher.h"
#include "core/auth/shared_sign_in.h"
#include "gui/app_context.h"
#include "gui/theme/desktop_color_scheme.h"
#include "gui/theme/theme.h"

#include <QCoreApplication>
#include <QTranslator>

class WebAuthSession;
class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;

// App's entry: builds the application root (title, theme, locale, the screen stack with the
// Welcome screen) in the window program's QML engine.
class QuillmereApp {
    Q_DECLARE_TR_FUNCTIONS(QuillmereApp)

public:
    QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings);
    // As the window starts it: sign-in through the browser session, or, when the settings
    // could not be loaded, a Login that says so with the error's message. The session
    // outlives the app.
    QuillmereApp(WebAuthSession &session, const std::function<Settings()> &loadSettings);
    QuillmereApp(const QuillmereApp &) = delete;
    QuillmereApp &operator=(const QuillmereApp &) = delete;

    // Starts compiling the window's QML on the engine's loader thread, which otherwise only
    // begins in load(): kept until then, it lets the program's work before load() overlap the
    // compilation.
    [[nodiscard]] static std::unique_ptr<QQmlComponent>
    startCompiling(QQmlApplicationEngine &engine);
    // The main window, or nullptr when the root could not be loaded.
    QQuickWindow *load(QQmlApplicationEngine &engine);
    AppContext &context() { return _context; }
    const Theme &theme() const { return _theme; }

private:
    // Light or dark as the settings say; with "system", as the desktop prefers, from now on.
    void followColorScheme();

    // Before the context, so that the screens, which may still be waiting on a sign-in, go
    // first.
    std::unique_ptr<ResumeWatcher> _resumeWatcher;
    std::unique_ptr<SharedSignIn> _sharedSignIn;
    AppContext _context;
    // The window's texts in the program's language.
    QTranslator _translator;
    Theme _theme{nullptr};
    std::unique_ptr<DesktopColorScheme> _desktopColorScheme;
};
