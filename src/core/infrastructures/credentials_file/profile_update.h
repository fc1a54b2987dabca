#pragma once

#include "domains/credentials.h"

#include <QString>

// The credentials file's text with the profile's section set to the credentials' three keys:
// the profile's first section loses its old body, or a new section is appended. Lines keep
// their bytes; a line ending in CR LF is matched as if the CR were not there, and new lines
// take the file's own line ending, so a CR LF file never gets a second section of one name.
// The text is taken by value and edited in place: a caller that moves it in spares a copy of
// the whole file.
QString updateProfile(QString fileText, const QString &profile, const Credentials &credentials);
