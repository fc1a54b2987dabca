#pragma once

#include "core/aws/sigv4_signer.h"

#include <QProcessEnvironment>
#include <functional>
#include <optional>

// What a diagnostic line of the lookup tells: that the file is at fault (it cannot be read, or
// the AWS tools could not read it), or only that it holds no keys for the profile, which is
// ordinary: most users keep none there.
enum class KeyLookupNote { FileFault, NoKeys };

// Receives one diagnostic line; never given a key.
using DiagnosticLine = std::function<void(KeyLookupNote note, const QString &line)>;

// The keys that sign one request: the environment's pair, else the profile of the shared
// credentials file (where Apply writes it), read as botocore reads it; of the file's other
// sections only their structure is read. Tells `say` in one line why a file that exists gave
// no keys, be it unreadable, not UTF-8 or not readable to the AWS tools.
std::optional<SigningKeys> lookUpSigningKeys(const QProcessEnvironment &environment,
                                             const DiagnosticLine &say);
