/*
 * Reads and writes whole files, with failure shown only by the return value.
 */
#include "support/test_files.h"

#include <QFile>

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, bool executable) {
    QFile file(path);
    // WriteOnly alone truncates, so no old bytes remain after shorter new ones.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}
