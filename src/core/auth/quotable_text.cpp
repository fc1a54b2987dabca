/*
 * Passes a server's text through unchanged or refuses it whole; nothing is trimmed or masked.
 */
#include "core/auth/quotable_text.h"

#include <algorithm>

namespace {

constexpr qsizetype longestQuote = 200;

// %x20-21 / %x23-5B / %x5D-7E: printable ASCII without '"' and '\'.
bool isAllowed(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && u <= 0x7e && u != u'"' && u != u'\\';
}

} // namespace

std::optional<QString> quotableServerText(const QString &text, const QStringList &secrets) {
    // 200 characters still pass, 201 do not.
    if (text.isEmpty() || text.size() > longestQuote ||
        !std::all_of(text.cbegin(), text.cend(), isAllowed))
        return std::nullopt;
    // An empty secret must be skipped: every text contains the empty string, so nothing could be
    // quoted.
    for (const QString &secret : secrets)
        if (!secret.isEmpty() && text.contains(secret))
            return std::nullopt;
    return text;
}
