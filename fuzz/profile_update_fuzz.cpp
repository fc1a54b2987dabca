#include "infrastructures/credentials_file/profile_update.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Input: the file's text, then optionally a NUL byte and the profile name ("dev" without one).
// Beyond not crashing, the update must keep every byte outside the profile's section, leave
// exactly the three keys in it, and read its own output the same way: a second update
// replaces the section again rather than adding one.

namespace {

const Credentials first{QStringLiteral("AK1"), {}, QStringLiteral("SK1"), QStringLiteral("ST1")};
const Credentials second{
    QStringLiteral("AK22"), {}, QStringLiteral("SK22"), QStringLiteral("ST22")};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "profile update: %s\n", what);
    std::abort();
}

void check(bool holds, const char *what) {
    if (!holds)
        fail(what);
}

QStringView withoutCr(QStringView line) {
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

bool isSectionHeader(QStringView line) {
    return line.startsWith(u'[') && line.endsWith(u']');
}

// The lines of added text that are not blank, without their CR; allCr tells whether
// every such line followed by a line feed ends in CR, noCr whether none of them does.
struct Added {
    QStringList lines;
    bool allCr = true;
    bool noCr = true;
};

Added addedLines(QStringView added) {
    Added result;
    const QList<QStringView> pieces = added.split(u'\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView line = withoutCr(pieces[i]);
        if (line.isEmpty())
            continue;
        result.lines.append(line.toString());
        if (i + 1 < pieces.size()) {
            (pieces[i].endsWith(u'\r') ? result.noCr : result.allCr) = false;
        }
    }
    return result;
}

QStringList keyLines(const Credentials &credentials) {
    return {QStringLiteral("aws_access_key_id = ") + credentials.AccessKeyId,
            QStringLiteral("aws_secret_access_key = ") + credentials.SecretAccessKey,
            QStringLiteral("aws_session_token = ") + credentials.SessionToken};
}

bool usesCrLf(QStringView text) {
    const qsizetype firstLf = text.indexOf(u'\n');
    return firstLf > 0 && text.at(firstLf - 1) == u'\r';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype separator = input.indexOf('\0');
    const QString text = QString::fromUtf8(separator < 0 ? input : input.left(separator));
    const QString profile =
        separator < 0 ? QStringLiteral("dev") : QString::fromUtf8(input.mid(separator + 1));

    const QString after = updateProfile(text, profile, first);

    // A name holding a line feed can never match a header line; the update then only appends.
    if (profile.contains(u'\n')) {
        check(after.startsWith(text), "text before an appended section changed");
        return 0;
    }

    // The profile's first section as the update sees it: from its header to the next header
    // of another name. Repeats of its own header inside are not body, and those behind the
    // last body line stay with what follows.
    const QString header = u'[' + profile + u']';
    qsizetype headerEnd = -1;
    qsizetype keptFrom = text.size();
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = withoutCr(QStringView(text).sliced(start, end - start));
        if (line == header) {
            if (headerEnd < 0)
                keptFrom = headerEnd = end;
        } else if (headerEnd >= 0 && isSectionHeader(line)) {
            break;
        } else if (headerEnd >= 0) {
            keptFrom = end;
        }
        start = end + 1;
    }
    keptFrom = qMin(keptFrom + 1, text.size());

    Added added;
    if (headerEnd < 0) {
        check(after.startsWith(text), "text before an appended section changed");
        added = addedLines(QStringView(after).sliced(text.size()));
        check(added.lines == QStringList{header} + keyLines(first),
              "appended section is not the header and the three keys");
    } else {
        const qsizetype kept = text.size() - keptFrom;
        check(after.size() >= headerEnd + kept, "update lost text");
        check(after.startsWith(QStringView(text).first(headerEnd)),
              "text up to the profile's header changed");
        check(after.endsWith(QStringView(text).sliced(keptFrom)),
              "text behind the section's body changed");
        added = addedLines(QStringView(after).sliced(headerEnd, after.size() - headerEnd - kept));
        check(added.lines == keyLines(first), "section body is not the three keys");
    }
    check(usesCrLf(after) ? added.allCr : added.noCr,
          "new lines do not take the file's line ending");

    check(updateProfile(after, profile, second) == updateProfile(text, profile, second),
          "a second update differs from a single one");
    return 0;
}
