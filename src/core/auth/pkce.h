#pragma once

#include <QString>

// A fresh random value, URL-safe, for `state` and the PKCE code verifier.
QString randomUrlSafeToken();

// The S256 code challenge of a PKCE code verifier.
QString codeChallengeS256(const QString &verifier);
