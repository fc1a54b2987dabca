/*
 * Holds what the screens share: loading, failure and wait state for the QML to show, and the ways
 * off the screen. The setters signal only real changes. beginWait() and endWait() drive one timer
 * between them, and goBack() and logout() act only while this state is still on the stack.
 */
#include "gui/screen_state.h"

#include "gui/app_context.h"

namespace {

constexpr int quietWaitMs = 3'000;

} // namespace

ScreenState::ScreenState(Kind kind, AppContext &context) : _kind(kind), _context(context) {
    _waitTimer.setSingleShot(true);
    _waitTimer.setInterval(quietWaitMs);
    connect(&_waitTimer, &QTimer::timeout, this, [this] {
        _waitingFor = _awaited;
        emit waitingForChanged();
    });
}

void ScreenState::setHasScreenBelow(bool hasScreenBelow) {
    if (_hasScreenBelow == hasScreenBelow)
        return;
    _hasScreenBelow = hasScreenBelow;
    emit hasScreenBelowChanged();
}

void ScreenState::setLoading(bool isLoading) {
    if (_isLoading == isLoading)
        return;
    _isLoading = isLoading;
    emit isLoadingChanged();
}

void ScreenState::setFailure(const QString &reason, bool canRetry) {
    // An empty reason never offers a retry, even when canRetry is passed as true.
    canRetry = canRetry && !reason.isEmpty();
    if (_failure == reason && _canRetry == canRetry)
        return;
    _failure = reason;
    _canRetry = canRetry;
    emit failureChanged();
}

void ScreenState::beginWait(const QString &awaited, WaitNotice notice) {
    // Ends any earlier wait first, so its text goes and the 3 seconds count afresh.
    endWait();
    _awaited = awaited;
    if (notice == WaitNotice::AtOnce) {
        _waitingFor = awaited;
        emit waitingForChanged();
        return;
    }
    _waitTimer.start();
}

void ScreenState::endWait() {
    _waitTimer.stop();
    if (_waitingFor.isEmpty())
        return;
    _waitingFor.clear();
    emit waitingForChanged();
}

SignedInUser *ScreenState::signedInUser() const {
    return _kind == Kind::WelcomePage ? nullptr : &_context.signedInUser;
}

void ScreenState::goBack() {
    const QList<ScreenState *> screens = _context.navigator.screens();
    // A second call before the deferred deletion finds another screen on top, and so does not go
    // back twice.
    if (!screens.isEmpty() && screens.last() == this)
        _context.navigator.back();
}

void ScreenState::logout() {
    if (!_context.navigator.contains(this))
        return;
    if (_context.forgetSignIn)
        _context.forgetSignIn();
    _context.keptFresh.clear();
    _context.signedInUser.forget();
    // Comes last, so that the new home screen is built after the user has been forgotten.
    _context.navigator.logout();
}
