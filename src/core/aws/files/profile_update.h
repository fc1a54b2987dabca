#pragma once

#include "core/model/credentials.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The credentials file (UTF-8) with the profile's keys set to the credentials. In the profile's
// section, the lines of its access key id, secret access key and session token (continuation
// lines included, keys in any case) give way to the three new key lines, placed where the
// first of them was; an old aws_security_token goes as well. A section without them gets the
// new lines after its last entry; a missing section is appended after a blank line. Every
// other byte stays: the section's other keys, comments and blank lines, and all of the other
// sections, except that a lone CR line break becomes an LF. New lines take the file's own line
// ending (that of its first line break, LF or CR LF) and end with one. Throws FileError when the
// AWS tools could not read the file as it is.
QByteArray updateProfile(QByteArrayView file, const QString &profile,
                         const Credentials &credentials);
