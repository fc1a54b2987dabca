#pragma once

#include <QByteArray>
#include <QByteArrayView>

// An AWS config file's text without the keys that give the default profile credentials of its
// own (keys, a credential_process, a role to assume, web identity, single sign-on), in
// [default], [profile default] and configparser's [DEFAULT]. Every other byte stays, so its
// region, output and retry settings still apply. Throws FileError as readFileStructure does.
QByteArray configWithoutDefaultCredentials(QByteArrayView text);
