#include "core/aws/files/section_entries.h"

#include "core/aws/files/file_structure.h"

#include <QByteArray>

namespace {

using RawEntries = QHash<QString, QByteArray>;

QString lowerCase(QByteArrayView key) {
    return QString::fromUtf8(key).toLower();
}

// The parser joins a value's lines and strips what ends it: the entry's own line and its
// continuations are stripped already, which leaves the blank lines behind them.
QString finished(QByteArray value) {
    while (value.endsWith('\n'))
        value.chop(1);
    return QString::fromUtf8(value);
}

} // namespace

std::optional<SectionEntries> sectionEntries(QByteArrayView text, QByteArrayView name) {
    bool found = false;
    RawEntries wanted;
    RawEntries defaults;
    RawEntries *section = nullptr; // the one being read, when it is wanted or DEFAULT
    QByteArray *value = nullptr;   // the one being read, in section
    readFileStructure(text, [&](const FileLine &line) {
        switch (line.kind) {
        case FileLine::Kind::Header: {
            // The parser keeps DEFAULT apart from the sections it names.
            const bool isDefault = line.name == "DEFAULT";
            found = found || (!isDefault && line.name == name);
            section = isDefault ? &defaults : line.name == name ? &wanted : nullptr;
            value = nullptr;
            break;
        }
        case FileLine::Kind::Entry:
            value = section ? &(*section)[lowerCase(line.name)] : nullptr;
            if (value)
                *value = line.value.toByteArray();
            break;
        case FileLine::Kind::Continuation:
            if (value)
                value->append('\n').append(line.value);
            break;
        case FileLine::Kind::Blank:
            if (value)
                *value += '\n';
            break;
        case FileLine::Kind::Comment:
            break;
        }
    });
    if (!found)
        return std::nullopt;
    SectionEntries entries;
    for (auto entry = wanted.cbegin(); entry != wanted.cend(); ++entry)
        entries.insert(entry.key(), finished(entry.value()));
    for (auto entry = defaults.cbegin(); entry != defaults.cend(); ++entry) {
        if (!entries.contains(entry.key()))
            entries.insert(entry.key(), finished(entry.value()));
    }
    return entries;
}
