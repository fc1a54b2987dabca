#pragma once

#include "domains/authorization.h"

#include <QFuture>
#include <optional>

// What the Welcome screen needs of sign-in: an Authorization, or nothing on any failure.
class SignIn {
public:
    virtual ~SignIn() = default;
    virtual QFuture<std::optional<Authorization>> login() = 0;
};
