/*
 * Turns one set of credentials into text for a shell, for a credential_process reader or for a
 * credentials file. For a shell, the path of its executable picks the syntax, and each variable
 * then goes through the quoting function of that shell. The other two forms do not depend on the
 * shell.
 */
#include "core/model/credentials_export.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Inside single quotes a POSIX shell takes every byte as it is but the quote itself, which
// ends the quoting, is escaped outside it and quoting resumes.
QString posixQuoted(QString value) {
    // The value a'b comes out as 'a'\''b'.
    return u'\'' + value.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Inside fish's single quotes only a backslash and a quote are special.
QString fishQuoted(QString value) {
    // Backslashes are doubled first. In the other order the backslash put before a quote would be
    // doubled too, and the quote would end the string.
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

// PowerShell treats the typographic single quotes as quotes too; each is doubled.
QString powerShellQuoted(const QString &value) {
    QString quoted = QStringLiteral("'");
    for (const QChar c : value) {
        quoted += c;
        if (c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201A' || c == u'\u201B')
            quoted += c;
    }
    return quoted + u'\'';
}

QString exportLine(Shell shell, const QString &name, const QString &value) {
    switch (shell) {
    case Shell::Fish:
        return QStringLiteral("set -gx %1 %2\n").arg(name, fishQuoted(value));
    case Shell::PowerShell:
        return QStringLiteral("$env:%1 = %2\n").arg(name, powerShellQuoted(value));
    case Shell::Posix:
        // Posix shares the return after the switch, so the function returns a line on every path.
        break;
    }
    return QStringLiteral("export %1=%2\n").arg(name, posixQuoted(value));
}

} // namespace

Shell shellFromPath(const QString &shellPath) {
    // The base name drops the directory and the last suffix, so pwsh.exe counts as pwsh.
    const QString name = QFileInfo(shellPath).completeBaseName();
    if (name == u"fish")
        return Shell::Fish;
    if (name == u"pwsh" || name == u"powershell")
        return Shell::PowerShell;
    return Shell::Posix;
}

QString environmentExports(const Credentials &credentials, Shell shell) {
    return exportLine(shell, QStringLiteral("AWS_ACCESS_KEY_ID"), credentials.AccessKeyId) +
           exportLine(shell, QStringLiteral("AWS_SECRET_ACCESS_KEY"), credentials.SecretAccessKey) +
           exportLine(shell, QStringLiteral("AWS_SESSION_TOKEN"), credentials.SessionToken);
}

QByteArray credentialProcessJson(const Credentials &credentials) {
    // Version is a JSON number, not a string. The conversion to UTC makes the expiration end in Z,
    // and ISODate leaves out the milliseconds.
    const QJsonObject object{
        {QStringLiteral("Version"), 1},
        {QStringLiteral("AccessKeyId"), credentials.AccessKeyId},
        {QStringLiteral("SecretAccessKey"), credentials.SecretAccessKey},
        {QStringLiteral("SessionToken"), credentials.SessionToken},
        {QStringLiteral("Expiration"), credentials.Expiration.toUTC().toString(Qt::ISODate)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString profileSection(const QString &profile, const Credentials &credentials) {
    // One arg() call fills all the places in a single pass, so a %2 inside the profile name stays
    // as it is.
    return QStringLiteral("[%1]\naws_access_key_id = %2\naws_secret_access_key = %3\n"
                          "aws_session_token = %4\n")
        .arg(profile, credentials.AccessKeyId, credentials.SecretAccessKey,
             credentials.SessionToken);
}
