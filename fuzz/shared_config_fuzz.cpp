#include "core/aws/files/file_structure.h"
#include "core/aws/files/section_entries.h"
#include "core/model/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "structure: %s\n", what);
        std::abort();
    }
}

} // namespace

// Input: a file's bytes, valid UTF-8 or not. Beyond not crashing, the structure reader's lines
// must cover the text end to end, in order, and every section it names must read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArrayView> sections;
    qsizetype at = 0;
    try {
        readFileStructure(text, [&](const FileLine &line) {
            check(line.start == at && line.end >= line.start && line.next >= line.end &&
                      line.next <= text.size(),
                  "lines do not cover the text");
            check(line.indent.data() == text.data() + line.start &&
                      line.indent.size() <= line.end - line.start,
                  "an indent lies outside its line");
            if (line.kind == FileLine::Kind::Header)
                sections.append(line.name);
            at = line.next;
        });
    } catch (const FileError &) {
        return 0;
    }
    check(at == text.size(), "lines stop before the end");
    for (QByteArrayView name : sections)
        check(sectionEntries(text, name).has_value() || name == "DEFAULT",
              "a section it names does not read");
    return 0;
}
