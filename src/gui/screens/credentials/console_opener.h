#pragma once

#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/credentials.h"
#include "core/net/one_time_redirect.h"
#include "core/road/console_road.h"

#include <QObject>
#include <memory>

struct AppContext;

// Opens the AWS console for the role in the browser with credentials of the role: a sign-in
// token from AWS's federation endpoint, handed to the browser through a one-time loopback
// address, so that the login URL is never on a command line. One opening at a time.
class ConsoleOpener : public QObject {
    Q_OBJECT

public:
    ConsoleOpener(AppContext &context, App app, AwsRole role, QObject *parent);

    bool isOpening() const { return _road || _redirect; }
    void open(const Credentials &credentials);
    // Gives up the opening; the browser, if it was started, finds the address closed.
    void cancel();

signals:
    void isOpeningChanged();
    void opened();
    // One line without any secret.
    void failed(const QString &reason);

private:
    void handToBrowser(const QUrl &loginUrl);
    void finish(const QString &failure);

    AppContext &_context;
    App _app;
    AwsRole _role;
    // Numbers the openings, so that a cancelled one's late answer is dropped.
    int _attempt = 0;
    std::unique_ptr<ConsoleRoad> _road;
    std::unique_ptr<OneTimeRedirect> _redirect;
};
