#pragma once

#include <QString>

// Makes the folder with mode 0700, whatever the umask; the folder above it must be there.
// Returns 0, or the system's reason (EEXIST when something stands at the name already).
int makeOwnerOnlyFolder(const QString &folder);
