/*
 * Builds the name by which a socket in a private folder is bound or reached, leading through the
 * folder's descriptor where /proc allows it.
 */
#include "ipc/socket_address.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

QString addressThrough(const PrivateFolder &folder, const QString &path) {
#ifdef Q_OS_LINUX
    const QString through = QStringLiteral("/proc/self/fd/%1").arg(folder.descriptor());
    // Without a usable /proc the plain path serves.
    if (::access(QFile::encodeName(through).constData(), X_OK) == 0)
        return through + u'/' + QFileInfo(path).fileName();
#else
    Q_UNUSED(folder);
#endif
    return path;
}

} // namespace

SocketAddress::SocketAddress(const QString &socketPath)
    : _path(socketPath), _folder(QFileInfo(socketPath).path()),
      _address(addressThrough(_folder, socketPath)) {}
