#pragma once

#include "core/auth/authorization.h"
#include "core/net/http_exchange.h"

#include <QDateTime>
#include <QStringList>

// The Authorization in a token endpoint's answer, whatever its status: the body decoded by
// the charset of its Content-Type (ISO-8859-1 unless UTF-8 or US-ASCII is named), then a JSON
// object with a string "access_token" and "token_type" Bearer (in any case); a numeric
// "expires_in" counts from receivedAt. The token must be 1 to 16 Ki characters of visible
// ASCII; any other is refused naming serverHost.
// Otherwise SignInError: the server's "error" code when it sent a quotable one, else that the
// answer is not a token. No reason quotes any of the secrets.
Authorization readTokenResponse(const HttpResponse &response, const QDateTime &receivedAt,
                                const QStringList &secrets, const QString &serverHost);
