#pragma once

#include "core/auth/sign_in.h"
#include "core/aws/files/credentials_file.h"
#include "core/portal/orvo_client.h"
#include "core/settings/recent_roles.h"
#include "core/settings/settings.h"
#include "gui/kept_fresh_profiles.h"
#include "gui/navigator.h"
#include "gui/secret_clipboard.h"
#include "gui/signed_in_user.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <functional>
#include <memory>

// What every screen shares: the one screen stack and the ways out of the program.
// Tests replace the factories, the store and the clock.
struct AppContext {
    // Made at the first request, so that the first frame waits for none of the network's
    // set-up. First, so that it outlives the screens: their requests are its replies.
    std::unique_ptr<QNetworkAccessManager> networkAccess;
    QNetworkAccessManager &network() {
        if (!networkAccess)
            networkAccess = std::make_unique<QNetworkAccessManager>();
        return *networkAccess;
    }
    // One for the program, so that leaving a screen never waits for its writes; it goes after
    // the screens, waiting for the writes they started, so that none is cut short at exit.
    CredentialsFile credentialsFile;
    Navigator navigator;
    std::function<std::unique_ptr<SignIn>()> makeSignIn;
    // A new sign-in for a token the portal refused; none: the refusal is shown.
    OrvoClient::Renewal renewSignIn;
    // Logout: the sign-in is dropped, here and where it is kept.
    std::function<void()> forgetSignIn;
    // Where the portal and STS are; unused while no sign-in can succeed.
    Settings settings;
    // Why sign-in is not set up, naming the setting and its file; empty when it is.
    QString settingsProblem;
    // Named in the account menu; forgotten at Logout.
    SignedInUser signedInUser{settings};
    SecretClipboard clipboard{std::chrono::seconds(settings.clipboardClearSeconds)};
    RecentRoles recentRoles{RecentRoles::defaultPath(QProcessEnvironment::systemEnvironment())};
    // Now, in UTC.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Last, so that its renewals go before everything they use.
    KeptFreshProfiles keptFresh{*this};
};
