#include "domains/errors.h"
#include "infrastructures/credentials_file/entry_checks.h"
#include "infrastructures/credentials_file/file_structure.h"
#include "infrastructures/credentials_file/profile_update.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Input: the file's text, then optionally a NUL byte and the profile name ("dev" without one).
// Beyond not crashing, the update must refuse exactly the texts the structure reader refuses,
// and otherwise leave a text it reads back with every other section as before and the three
// keys in the profile's, keep every byte outside the profile's section, and read its own output
// the same way: a second update gives what a single one would.

namespace {

const Credentials first{
    QStringLiteral("AK1"), {}, QStringLiteral("SK1"), QStringLiteral("ST1"), {}};
const Credentials second{
    QStringLiteral("AK22"), {}, QStringLiteral("SK22"), QStringLiteral("ST22"), {}};

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "profile update: %s\n", what);
        std::abort();
    }
}

bool isHeader(const FileLine &line) {
    return line.kind == FileLine::Kind::Header;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype separator = input.indexOf('\0');
    const QString text = QString::fromUtf8(separator < 0 ? input : input.left(separator));
    const QString profile =
        separator < 0 ? QStringLiteral("dev") : QString::fromUtf8(input.mid(separator + 1));
    try {
        checkProfileName(profile);
    } catch (const InvalidArgumentError &) {
        return 0; // refused before any update
    }

    QList<FileLine> lines;
    try {
        lines = readFileStructure(text);
    } catch (const FileError &) {
        try {
            updateProfile(text, profile, first);
        } catch (const FileError &) {
            return 0;
        }
        check(false, "a text the AWS tools cannot read was updated");
    }
    const QString after = updateProfile(text, profile, first);

    SharedConfig before = sectionsOf(text, lines);
    SharedConfig now;
    try {
        now = sectionsOf(after, readFileStructure(after));
    } catch (const FileError &) {
        check(false, "the update left a text the AWS tools cannot read");
    }
    const QHash<QString, QString> keys = now.take(profile);
    before.remove(profile);
    check(now == before, "another section reads back differently");
    check(keys.value(QStringLiteral("aws_access_key_id")) == first.AccessKeyId &&
              keys.value(QStringLiteral("aws_secret_access_key")) == first.SecretAccessKey &&
              keys.value(QStringLiteral("aws_session_token")) == first.SessionToken,
          "the profile does not read back with the new keys");

    const auto header = std::find_if(lines.cbegin(), lines.cend(), [&](const FileLine &line) {
        return isHeader(line) && line.name == profile;
    });
    qsizetype keptBefore = text.size();
    qsizetype keptAfter = 0;
    if (header != lines.cend()) {
        keptBefore = header->next;
        const auto following = std::find_if(header + 1, lines.cend(), isHeader);
        if (following != lines.cend())
            keptAfter = text.size() - following->start;
    }
    check(after.startsWith(QStringView(text).first(keptBefore)), "text before the section changed");
    check(after.endsWith(QStringView(text).last(keptAfter)), "text behind the section changed");

    check(updateProfile(after, profile, second) == updateProfile(text, profile, second),
          "a second update differs from a single one");
    return 0;
}
