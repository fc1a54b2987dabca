#pragma once

#include "gui/signed_in_user.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

struct AppContext;

// The state of one screen: what its QML file draws and the actions it calls.
class ScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // Which screen draws this state; the window picks the screen's QML by it.
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool hasScreenBelow READ hasScreenBelow NOTIFY hasScreenBelowChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // One line under the title saying what went wrong; empty when nothing did.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY failureChanged)
    // What a wait that has lasted a few seconds waits for, with Cancel beside it; else "".
    Q_PROPERTY(QString waitingFor READ waitingFor NOTIFY waitingForChanged)
    // Who is signed in, for the account menu with Logout; none on the Welcome screen.
    Q_PROPERTY(SignedInUser *signedInUser READ signedInUser CONSTANT)

public:
    enum class Kind { WelcomePage, AppListPage, AwsRoleListPage, AwsAssumeRolePage };
    Q_ENUM(Kind)

    ScreenState(Kind kind, AppContext &context);

    Kind kind() const { return _kind; }
    bool hasScreenBelow() const { return _hasScreenBelow; }
    void setHasScreenBelow(bool hasScreenBelow);
    bool isLoading() const { return _isLoading; }
    const QString &failure() const { return _failure; }
    bool canRetry() const { return _canRetry; }
    const QString &waitingFor() const { return _waitingFor; }
    SignedInUser *signedInUser() const;

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void logout();
    // Starts again the work whose failure is shown; only offered while canRetry.
    Q_INVOKABLE virtual void retry() {}
    // Gives up the wait that waitingFor names.
    Q_INVOKABLE virtual void cancelWait() {}

signals:
    void hasScreenBelowChanged();
    void isLoadingChanged();
    void failureChanged();
    void waitingForChanged();

protected:
    void setLoading(bool isLoading);
    // Shows the reason (never a secret); an empty reason clears it.
    void setFailure(const QString &reason, bool canRetry = false);
    // A short wait says nothing; one that lasts says what it waits for until endWait. A wait
    // that nothing on screen explains is said at once.
    enum class WaitNotice { WhenItLasts, AtOnce };
    void beginWait(const QString &awaited, WaitNotice notice = WaitNotice::WhenItLasts);
    void endWait();
    AppContext &context() const { return _context; }

private:
    Kind _kind;
    AppContext &_context;
    bool _hasScreenBelow = false;
    bool _isLoading = false;
    QString _failure;
    bool _canRetry = false;
    QTimer _waitTimer;
    QString _awaited;
    QString _waitingFor;
};
