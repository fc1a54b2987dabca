/*
 * Refuses profile names and credential values that could not stand on one line of the credentials
 * file, by throwing before anything is written. The messages leave out the offending value.
 */
#include "core/aws/files/entry_checks.h"

#include "core/model/errors.h"

#include <algorithm>

namespace {

bool holdsControlCharacter(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.category()) {
        // Covers tab, carriage return, line feed and U+0085; the next two cases add U+2028 and
        // U+2029. An ordinary space passes.
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
        }
    });
}

} // namespace

void checkProfileName(const QString &profile) {
    if (profile.isEmpty())
        throw InvalidArgumentError(QStringLiteral("profile"),
                                   QStringLiteral("the profile name is empty"));
    if (holdsControlCharacter(profile))
        throw InvalidArgumentError(
            QStringLiteral("profile"),
            QStringLiteral("the profile name holds a line break or control character"));
    // The AWS tools read that section as defaults for every other profile.
    if (profile == u"DEFAULT")
        throw InvalidArgumentError(QStringLiteral("profile"),
                                   QStringLiteral("the AWS tools read a profile named DEFAULT as "
                                                  "keys for every profile"));
}

void checkCredentialValues(const Credentials &credentials) {
    for (const QString *value :
         {&credentials.AccessKeyId, &credentials.SecretAccessKey, &credentials.SessionToken}) {
        // An empty value passes: only the characters are judged here, not whether a value is
        // present.
        if (holdsControlCharacter(*value))
            throw FormatError(QStringLiteral("a credential value holds a control character"));
    }
}
