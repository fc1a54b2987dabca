/*
 * Ends the pending sessions once per arming, when a departure and then a return follow arm().
 */
#include "core/auth/resume_watcher.h"

#include "core/auth/web_auth_session.h"

ResumeWatcher::ResumeWatcher(WebAuthSession &session) : _session(session) {}

void ResumeWatcher::arm() {
    _armed = true;
    // A departure from before this sign-in must not count.
    _leftSinceArmed = false;
}

void ResumeWatcher::applicationLeft() {
    if (_armed)
        _leftSinceArmed = true;
}

void ResumeWatcher::applicationResumed() {
    if (!_armed || !_leftSinceArmed)
        return;
    _armed = false;
    _session.endPendingSessions();
}
