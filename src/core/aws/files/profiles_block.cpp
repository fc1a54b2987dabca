/*
 * Rewrites the marked block of generated profiles in the text of a config file and reports by name
 * what became of them. FileOutline first reads the file once and notes the block's bounds, the
 * sections in it as byte offsets, and the user's own profiles outside it. updateProfilesBlock then
 * sorts out the wanted profiles that cannot be written, goes through the old sections to rewrite,
 * keep or drop them, adds the new ones, and puts the block back in its place or at the file's end.
 * Unpaired marks raise FileError before any text is built.
 */
#include "core/aws/files/profiles_block.h"

#include "core/aws/files/file_structure.h"
#include "core/model/errors.h"
#include "core/text/shell_words.h"

#include <QHash>
#include <optional>

namespace {

// Both marks are compared as whole lines. With another begin line, a block already in a file would
// go unrecognised, and its end line would raise FileError.
const QByteArray beginLine =
    "# BEGIN quillmere profiles: kept in step by 'quillmere profiles', which replaces edits here";
const QByteArray endLine = "# END quillmere profiles";

// The profile a section header names to botocore: "profile NAME" (split as a shell splits
// it) or "default"; nothing for other sections.
std::optional<QString> profileOfSection(const QString &section) {
    if (section == u"default")
        return section;
    if (!section.startsWith(u"profile"))
        return std::nullopt;
    // [profile "my team"] gives two words and the name my team; [profile a b] gives three and
    // names nothing.
    const std::optional<QStringList> words = splitShellWords(section, ShellRules::PythonShlex);
    if (!words || words->size() != 2)
        return std::nullopt;
    return words->at(1);
}

// A profile in the block as it stands in the file.
struct BlockSection {
    QString name;
    qsizetype start;
    // The start of the next header or of the end line, so comments and blank lines after the
    // entries belong to the section. It is -1 until closeSection sets it.
    qsizetype end;
    QHash<QString, QString> entries; // keys in lower case
    QString appId;
    QString roleArn;
};

// The word after option among the words of a credential_process.
QString wordAfter(const QStringList &words, QStringView option) {
    // Empty when the option is missing or is the last word.
    const qsizetype at = words.indexOf(option);
    return at >= 0 ? words.value(at + 1) : QString();
}

// What the file holds that the block's update needs, in one reading.
class FileOutline {
public:
    explicit FileOutline(QByteArrayView text) : _text(text) {
        readFileStructure(text, [this](const FileLine &line) { see(line); });
        if (_blockStart && !_blockEnd)
            throw FileError(QStringLiteral("line %1 begins the generated profiles, and the line "
                                           "that ends them is missing; the file is left alone")
                                .arg(_blockStartLine));
        closeSection(_blockEnd.value_or(0));
    }

    QByteArrayView lineBreak() const { return _lineBreak.isNull() ? "\n" : _lineBreak; }
    bool endsWithBreak() const { return _endsWithBreak; }
    bool endsWithBlank() const { return _endsWithBlank; }
    std::optional<qsizetype> blockStart() const { return _blockStart; }
    std::optional<qsizetype> blockEnd() const { return _blockEnd; }
    const QList<BlockSection> &sections() const { return _sections; }
    const QSet<QString> &ownProfiles() const { return _ownProfiles; }

private:
    void see(const FileLine &line) {
        ++_lineNumber;
        if (_lineBreak.isNull() && line.next > line.end)
            _lineBreak = _text.sliced(line.end, line.next - line.end);
        _endsWithBreak = line.next > line.end;
        _endsWithBlank = line.kind == FileLine::Kind::Blank;
        const bool inBlock = _blockStart && !_blockEnd;
        switch (line.kind) {
        case FileLine::Kind::Comment:
            seeComment(line, inBlock);
            break;
        case FileLine::Kind::Header: {
            const QString section = QString::fromUtf8(line.name);
            if (inBlock) {
                // This has to come before the append, because closeSection works on the last
                // section in the list.
                closeSection(line.start);
                _sections.append(
                    {profileOfSection(section).value_or(section), line.start, -1, {}, {}, {}});
                _open = true;
            } else if (const std::optional<QString> profile = profileOfSection(section)) {
                _ownProfiles.insert(*profile);
            }
            break;
        }
        // An entry between the begin line and the block's first header has no section here and is
        // not recorded.
        case FileLine::Kind::Entry:
            if (inBlock && _open)
                _sections.last().entries.insert(QString::fromUtf8(line.name).toLower(),
                                                QString::fromUtf8(line.value));
            break;
        case FileLine::Kind::Blank:
        case FileLine::Kind::Continuation:
            break;
        }
    }

    void seeComment(const FileLine &line, bool inBlock) {
        const QByteArrayView comment = _text.sliced(line.start, line.end - line.start).trimmed();
        if (comment == beginLine) {
            if (_blockStart)
                throw FileError(QStringLiteral("line %1 begins the generated profiles a second "
                                               "time; the file is left alone")
                                    .arg(_lineNumber));
            _blockStart = line.start;
            _blockStartLine = _lineNumber;
        } else if (comment == endLine) {
            if (!inBlock)
                throw FileError(QStringLiteral("line %1 ends generated profiles that did not "
                                               "begin; the file is left alone")
                                    .arg(_lineNumber));
            // The last section stops before the end line, while the block reaches past that line's
            // break, so replacing the block takes both marks with it.
            closeSection(line.start);
            _blockEnd = line.next;
        }
    }

    void closeSection(qsizetype at) {
        if (!_open)
            return;
        BlockSection &section = _sections.last();
        section.end = at;
        // A command that cannot be split leaves appId and roleArn empty. The update then knows the
        // section by its name alone.
        const QStringList words =
            splitShellWords(section.entries.value(QStringLiteral("credential_process")),
                            ShellRules::PythonShlex)
                .value_or(QStringList());
        section.appId = wordAfter(words, u"--app");
        section.roleArn = wordAfter(words, u"--role");
        _open = false;
    }

    QByteArrayView _text;
    QByteArrayView _lineBreak;
    bool _endsWithBreak = false;
    bool _endsWithBlank = false;
    qsizetype _lineNumber = 0;
    // After the constructor, both bounds are set or neither is, since a mark without its partner
    // throws. The update relies on this when it reads blockEnd after testing only blockStart.
    std::optional<qsizetype> _blockStart;
    qsizetype _blockStartLine = 0;
    std::optional<qsizetype> _blockEnd;
    QList<BlockSection> _sections;
    bool _open = false;
    QSet<QString> _ownProfiles;
};

// A line break in a name or value would start a line of its own in the file.
bool holdsControl(const QString &text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The closing blank line is part of the section, just as the outline measures it: the next header
// or the end line follows directly. Without it, an untouched section would never equal its new
// text.
QByteArray sectionText(const WantedProfile &profile, const QString &region,
                       const QByteArray &lineBreak) {
    QByteArray text = "[profile " + profile.name.toUtf8() + ']' + lineBreak;
    text +=
        "credential_process = " + joinedShellWords(profile.credentialProcess).toUtf8() + lineBreak;
    if (!region.isEmpty())
        text += "region = " + region.toUtf8() + lineBreak;
    return text + lineBreak;
}

} // namespace

ProfilesBlockUpdate updateProfilesBlock(QByteArrayView file, const QList<WantedProfile> &wanted,
                                        const QSet<QString> &appIds, bool prune) {
    const FileOutline outline(file);
    const QByteArray lineBreak = outline.lineBreak().toByteArray();
    ProfilesBlockUpdate update;

    // Holds pointers into wanted, which must stay as it is until the end of the update.
    QHash<QString, const WantedProfile *> writable;
    QSet<QString> wantedRoles;
    for (const WantedProfile &profile : wanted) {
        if (outline.ownProfiles().contains(profile.name))
            update.skipped.append(
                {profile.name, QStringLiteral("a profile of yours has the name")});
        else if (std::any_of(profile.credentialProcess.begin(), profile.credentialProcess.end(),
                             holdsControl) ||
                 holdsControl(profile.name) || holdsControl(profile.region))
            update.skipped.append(
                {profile.name, QStringLiteral("its application or role holds a control "
                                              "character, which the file cannot hold")});
        else
            writable.insert(profile.name, &profile);
        // Skipped profiles count too: their role is still wanted, so an old section for it is not
        // reported as notGranted. The line feed keeps the pairs "ab", "c" and "a", "bc" apart.
        wantedRoles.insert(profile.appId + u'\n' + profile.roleArn);
    }

    QByteArray block;
    // [profile dev] and [profile "dev"] are different sections to the parser but one profile here,
    // so the names written are remembered and the second section is dropped.
    QSet<QString> written;
    for (const BlockSection &section : outline.sections()) {
        const QByteArrayView old = file.sliced(section.start, section.end - section.start);
        if (const WantedProfile *profile = writable.value(section.name);
            profile && !written.contains(section.name)) {
            // A wanted profile without a region keeps the one its section has in the file.
            const QString region = profile->region.isEmpty()
                                       ? section.entries.value(QStringLiteral("region"))
                                       : profile->region;
            // The comparison is byte for byte, so a comment added inside the section makes it
            // changed, and the new text leaves the comment out.
            const QByteArray text = sectionText(*profile, region, lineBreak);
            (text == old ? update.unchanged : update.changed).append(section.name);
            block += text;
            written.insert(section.name);
        } else if (!appIds.contains(section.appId) ||
                   outline.ownProfiles().contains(section.name) || written.contains(section.name)) {
            // Another application's, left to the run that lists it; or the user's own name
            // now, skipped above; the block keeps neither a second time.
            if (!outline.ownProfiles().contains(section.name) && !written.contains(section.name))
                block += old.toByteArray();
        } else if (prune) {
            update.removed.append(section.name);
        } else {
            (wantedRoles.contains(section.appId + u'\n' + section.roleArn) ? update.renamed
                                                                           : update.notGranted)
                .append(section.name);
            // Without prune, the section stays as it was and is only reported. If dev-admin's
            // application and role are now wanted as prod-admin, it counts as renamed; if they are
            // not wanted at all, as notGranted.
            block += old.toByteArray();
        }
    }
    for (const WantedProfile &profile : wanted) {
        if (!writable.contains(profile.name) || written.contains(profile.name))
            continue;
        // New profiles follow the old sections in the order of wanted, and there is no earlier
        // region to fall back on.
        block += sectionText(profile, profile.region, lineBreak);
        update.added.append(profile.name);
        written.insert(profile.name);
    }

    // With no sections left, the marks go as well, and a block that was in the file disappears.
    if (!block.isEmpty())
        block = beginLine + lineBreak + block + endLine + lineBreak;
    if (const std::optional<qsizetype> start = outline.blockStart()) {
        // If the end line closed the file without a line break, it gains one here, which counts as
        // a change.
        update.text = file.first(*start).toByteArray() + block +
                      file.sliced(*outline.blockEnd()).toByteArray();
    } else {
        update.text = file.toByteArray();
        if (!block.isEmpty()) {
            // One blank line sets the block apart: a file ending in "x = 1" gets two line breaks,
            // one ending in "x = 1" and a break gets one, and one ending in a blank line with its
            // break gets none.
            if (!file.isEmpty() && !outline.endsWithBreak())
                update.text += lineBreak;
            if (!file.isEmpty() && !outline.endsWithBlank())
                update.text += lineBreak;
            update.text += block;
        }
    }
    // A user's profile that took a name of the block's drops that one from it.
    for (const BlockSection &section : outline.sections())
        if (outline.ownProfiles().contains(section.name) && !update.removed.contains(section.name))
            update.removed.append(section.name);
    // Compares the whole text, as the lists alone do not tell: a lost duplicate section appears in
    // none of them.
    update.changesFile = update.text != file;
    return update;
}
