/*
 * Decodes arbitrary bytes as UTF-8, splits the text with the structure reader and aborts when the
 * returned lines leave a gap, overlap or stop short. A FileError counts as a normal refusal.
 */
#include "domains/errors.h"
#include "infrastructures/credentials_file/file_structure.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Beyond not crashing, the structure reader's lines must cover the text end to end, in order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QList<FileLine> lines = readFileStructure(text);
        qsizetype at = 0;
        for (const FileLine &line : lines) {
            // The previous line's next must be this line's start: after a line with next 4, a
            // start of 3 or 5 aborts.
            if (line.start != at || line.end < line.start || line.next < line.end ||
                line.indent > line.end - line.start) {
                std::fprintf(stderr, "structure: lines do not cover the text\n");
                std::abort();
            }
            at = line.next;
        }
        if (at != text.size()) {
            std::fprintf(stderr, "structure: lines stop before the end\n");
            std::abort();
        }
        // The result is dropped; this call only has to finish or throw FileError.
        sectionsOf(text, lines);
    } catch (const FileError &) {
    }
    return 0;
}
