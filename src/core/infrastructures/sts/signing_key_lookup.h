#pragma once

#include "infrastructures/sts/sigv4_signer.h"

#include <QProcessEnvironment>
#include <functional>
#include <optional>

// Receives one diagnostic line; never given a key.
using DiagnosticLine = std::function<void(const QString &line)>;

// The keys that sign one request: the environment's pair, else the profile of the shared
// credentials file (where Apply writes it), read as botocore reads it. Tells `say` why a file
// that exists gave no keys. Throws FileError when that file exists but cannot be read as UTF-8
// text.
std::optional<SigningKeys> lookUpSigningKeys(const QProcessEnvironment &environment,
                                             const DiagnosticLine &say);
