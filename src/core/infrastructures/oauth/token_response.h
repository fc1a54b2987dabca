#pragma once

#include "domains/authorization.h"

#include <QByteArray>
#include <optional>

// The Authorization in a token endpoint's answer, whatever its status: the body decoded by
// the charset of its Content-Type (ISO-8859-1 unless UTF-8 or US-ASCII is named), then a JSON
// object with a string "access_token". Nothing on any mismatch.
std::optional<Authorization> readTokenResponse(const QByteArray &contentType,
                                               const QByteArray &body);
