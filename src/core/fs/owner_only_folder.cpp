#include "core/fs/owner_only_folder.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

int makeOwnerOnlyFolder(const QString &folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0)
        return errno;
    // Set after making as well, since the umask narrows the mode given to mkdir.
    if (::chmod(name.constData(), S_IRWXU) != 0)
        return errno;
    return 0;
}
