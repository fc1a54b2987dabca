#pragma once

#include "core/fs/file_lock.h"

#include <QString>
#include <functional>

// The lock beside the file that the credentials file at path leads to after its links, so that
// applies from any number of processes run one at a time, whichever name of the file each was
// given. Waits up to 10 seconds for it, calling onWaiting once when it is not had at once;
// throws FileError when it cannot be had. Creates a missing folder as the writer does.
FileLock lockCredentialsFile(const QString &path, const std::function<void()> &onWaiting);
