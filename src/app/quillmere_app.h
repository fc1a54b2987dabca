#pragma once

#include "app_context.h"

class QQmlApplicationEngine;
class QQuickWindow;

// App's entry: builds the application root (title, theme, locale, the screen stack with the
// Welcome screen) in the host's QML engine.
class QuillmereApp {
public:
    QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings);
    QuillmereApp(const QuillmereApp &) = delete;
    QuillmereApp &operator=(const QuillmereApp &) = delete;

    // The main window, or nullptr when the root could not be loaded.
    QQuickWindow *load(QQmlApplicationEngine &engine);
    AppContext &context() { return _context; }

private:
    AppContext _context;
};
