#pragma once

#include <QObject>

class WebAuthSession;

// Ends the pending browser sessions when the user comes back to the application without
// finishing the sign-in: they have given it up. Armed by each sign-in, it acts once, on the
// first return after the application has left the foreground. A window that only gains focus
// with the very click on Login has not been left, so that click never ends its own sign-in.
class ResumeWatcher : public QObject {
    Q_OBJECT

public:
    explicit ResumeWatcher(WebAuthSession &session);

    void arm();

public slots:
    void applicationLeft();
    void applicationResumed();

private:
    WebAuthSession &_session;
    bool _armed = false;
    bool _leftSinceArmed = false;
};
