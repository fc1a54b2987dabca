#include "core/aws/files/entry_checks.h"
#include "core/aws/files/file_structure.h"
#include "core/aws/files/profile_update.h"
#include "core/aws/files/section_entries.h"
#include "core/model/errors.h"

#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Input: the file's bytes, then optionally a NUL byte and the profile name ("dev" without one).
// Bytes that are not UTF-8 must only not crash the update: the reader turns them away before.
// Otherwise the update must refuse exactly the texts the structure reader refuses, and else
// leave a text it reads back with every other section as before, the profile's keys but the
// credential keys as before and the three new keys, the bytes outside the old key lines
// kept, and it must read its own output the same way: a second update gives what a single one
// would.

namespace {

const Credentials first{
    QStringLiteral("AK1"), {}, QStringLiteral("SK1"), QStringLiteral("ST1"), {}};
const Credentials second{
    QStringLiteral("AK22"), {}, QStringLiteral("SK22"), QStringLiteral("ST22"), {}};

constexpr const char *credentialKeys[] = {"aws_access_key_id", "aws_secret_access_key",
                                          "aws_session_token", "aws_security_token"};

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "profile update: %s\n", what);
        std::abort();
    }
}

QSet<QByteArray> sectionNames(QByteArrayView text) {
    QSet<QByteArray> names;
    readFileStructure(text, [&](const FileLine &line) {
        if (line.kind == FileLine::Kind::Header && line.name != "DEFAULT")
            names.insert(line.name.toByteArray());
    });
    return names;
}

// The entries that [DEFAULT] sections give every section.
SectionEntries defaultsOf(const QByteArray &text, const QSet<QByteArray> &names) {
    QByteArray unused = "unused";
    while (names.contains(unused))
        unused += '_';
    return sectionEntries(text + "\n[" + unused + "]\n", unused).value();
}

// What the profile must read after the update but its three new keys: its entries but the
// credential keys, and DEFAULT's where it has none of its own.
SectionEntries expectedRest(const QByteArray &text, const QByteArray &name,
                            const QSet<QByteArray> &names) {
    const SectionEntries defaults = defaultsOf(text, names);
    SectionEntries entries = sectionEntries(text, name).value_or(defaults);
    for (const char *key : credentialKeys)
        entries.remove(QLatin1String(key));
    for (auto entry = defaults.cbegin(); entry != defaults.cend(); ++entry) {
        if (!entries.contains(entry.key()))
            entries.insert(entry.key(), entry.value());
    }
    for (const char *key : {"aws_access_key_id", "aws_secret_access_key", "aws_session_token"})
        entries.remove(QLatin1String(key));
    return entries;
}

// A line as the update writes it back: ended by a lone CR, it ends with LF, since the
// JavaScript SDK reads no other line break; CR LF and LF stay.
QByteArray withLoneCrAsLf(QByteArray line) {
    if (line.endsWith('\r'))
        line.back() = '\n';
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype separator = input.indexOf('\0');
    const QByteArray text = separator < 0 ? input : input.left(separator);
    const QString profile =
        separator < 0 ? QStringLiteral("dev") : QString::fromUtf8(input.mid(separator + 1));
    try {
        checkProfileName(profile);
    } catch (const InvalidArgumentError &) {
        return 0; // refused before any update
    }
    const QByteArray name = profile.toUtf8();

    QSet<QByteArray> names;
    try {
        names = sectionNames(text);
    } catch (const FileError &) {
        try {
            updateProfile(text, profile, first);
        } catch (const FileError &) {
            return 0;
        }
        check(false, "a text the AWS tools cannot read was updated");
    }
    const QByteArray after = updateProfile(text, profile, first);
    if (!text.isValidUtf8())
        return 0;

    try {
        names.insert(name);
        check(sectionNames(after) == names, "the sections differ");
    } catch (const FileError &) {
        check(false, "the update left a text the AWS tools cannot read");
    }
    for (const QByteArray &other : names) {
        if (other != name)
            check(sectionEntries(after, other) == sectionEntries(text, other),
                  "another section reads back differently");
    }
    const std::optional<SectionEntries> updated = sectionEntries(after, name);
    check(updated.has_value(), "the profile is missing");
    SectionEntries keys = *updated;
    check(keys.take(QStringLiteral("aws_access_key_id")) == first.AccessKeyId &&
              keys.take(QStringLiteral("aws_secret_access_key")) == first.SecretAccessKey &&
              keys.take(QStringLiteral("aws_session_token")) == first.SessionToken,
          "the profile does not read back with the new keys");
    check(keys == expectedRest(text, name, names),
          "the profile's other keys read back differently");

    // Every line of the text but the profile's old key lines is in the update, in order, with
    // its lone CR line breaks made LF.
    QByteArray keptBytes;
    bool inProfile = false;
    bool inOldKey = false;
    readFileStructure(text, [&](const FileLine &line) {
        if (line.kind == FileLine::Kind::Header)
            inProfile = line.name == name;
        if (line.kind == FileLine::Kind::Header || line.kind == FileLine::Kind::Entry)
            inOldKey = inProfile && line.kind == FileLine::Kind::Entry &&
                       std::any_of(std::begin(credentialKeys), std::end(credentialKeys),
                                   [&](const char *key) { return sameKey(line.name, key); });
        if (!inOldKey || line.kind == FileLine::Kind::Blank || line.kind == FileLine::Kind::Comment)
            keptBytes += withLoneCrAsLf(text.sliced(line.start, line.next - line.start));
    });
    qsizetype prefix = 0;
    while (prefix < std::min(keptBytes.size(), after.size()) && after[prefix] == keptBytes[prefix])
        ++prefix;
    check(after.endsWith(QByteArrayView(keptBytes).sliced(prefix)), "kept bytes changed");

    check(updateProfile(after, profile, second) == updateProfile(text, profile, second),
          "a second update differs from a single one");
    return 0;
}
