#pragma once

#include "infrastructures/sign_in.h"
#include "navigator.h"
#include "settings/settings.h"

#include <functional>
#include <memory>

// What every screen shares: the one screen stack and the ways out of the program.
// Tests replace the factories with fakes.
struct AppContext {
    Navigator navigator;
    std::function<std::unique_ptr<SignIn>()> makeSignIn;
    // Where the portal and STS are; unused while no sign-in can succeed.
    Settings settings;
};
