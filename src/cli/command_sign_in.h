#pragma once

#include "domains/authorization.h"
#include "settings/settings.h"

// Signs in for one command as the window does: the sign-in page in the user's browser, the
// redirect handed over to this process by its `state`, within the sign-in time limit. Says
// so on standard error first. Throws CommandFailure with SignInFailed.
Authorization signInFromCommand(const Settings &settings);
