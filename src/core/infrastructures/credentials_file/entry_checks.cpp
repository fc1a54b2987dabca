#include "entry_checks.h"

#include "domains/errors.h"

#include <algorithm>

namespace {

// Tab, CR, LF and U+0085 count as control characters; U+2028 and U+2029 have categories of their
// own and so need their own cases.
bool holdsControlCharacter(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.category()) {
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
                                   QStringLiteral("Profile name is empty"));
    if (holdsControlCharacter(profile))
        throw InvalidArgumentError(
            QStringLiteral("profile"),
            QStringLiteral("Profile name holds a line break or control character"));
}

void checkCredentialValues(const Credentials &credentials) {
    for (const QString *value :
         {&credentials.AccessKeyId, &credentials.SecretAccessKey, &credentials.SessionToken}) {
        if (holdsControlCharacter(*value))
            throw FormatError(QStringLiteral("A credential value holds a control character"));
    }
}
