#pragma once

#include "infrastructures/sign_in.h"
#include "navigator.h"
#include "settings/settings.h"

#include <QNetworkAccessManager>
#include <functional>
#include <memory>

// What every screen shares: the one screen stack and the ways out of the program.
// Tests replace the factories with fakes.
struct AppContext {
    // First, so that it outlives the screens: their requests are its replies.
    QNetworkAccessManager network;
    Navigator navigator;
    std::function<std::unique_ptr<SignIn>()> makeSignIn;
    // Where the portal and STS are; unused while no sign-in can succeed.
    Settings settings;
};
