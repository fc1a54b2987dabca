#pragma once

#include "core/model/app.h"

#include <QString>

// The encoded path "/app/v1/my-apps/{id}/{leaf}" with the application's id as one segment, so
// that data from the portal cannot steer the bearer token to another API path.
// Throws InvalidArgumentError for an id that a server would read as no segment or a step
// back ("", "." or "..").
QString appPath(const App &app, QStringView leaf);
