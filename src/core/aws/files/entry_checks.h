#pragma once

#include "core/model/credentials.h"

#include <QString>

// Throws InvalidArgumentError for a name that the AWS tools could not read back as the same
// profile: an empty one (its "[]" header makes them refuse the whole file), one holding a
// line break or another control character, or DEFAULT.
void checkProfileName(const QString &profile);

// Throws FormatError when a credential value holds a line break or another control character,
// which would spill into lines of its own.
void checkCredentialValues(const Credentials &credentials);
