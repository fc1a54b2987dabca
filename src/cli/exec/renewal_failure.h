#pragma once

#include <QString>
#include <exception>

// What the endpoint answers when getting new credentials failed: a code for programs and the
// one line a person reads, naming the cause and never a secret.
struct RenewalFailure {
    QString code;
    QString message;
};

RenewalFailure renewalFailure(std::exception_ptr failure);
