#pragma once

#include "domains/credentials.h"

#include <QString>

// The credentials file's text with the profile's section set to the credentials' three keys:
// the section's old body goes, or a new section is appended. Every byte outside that section
// stays, and new lines take the file's own line ending (that of its first line break). Throws
// FileError when the AWS tools could not read the text as it is.
QString updateProfile(QString fileText, const QString &profile, const Credentials &credentials);
