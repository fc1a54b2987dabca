#include "credentials_file_reader.h"

#include "domains/errors.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr qsizetype ReadChunk = 32 * 1024;
constexpr qsizetype UpdateHeadroom = 16 * 1024;

// How many of the bytes form whole UTF-8 sequences: a sequence cut by the end of the buffer is
// left for the next read, so that each piece decodes on its own.
qsizetype wholeSequences(const char *bytes, qsizetype size) {
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// Only "no such file" counts as missing; a folder we may not search is a failure.
bool isMissing(const QString &path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

} // namespace

QString readCredentialsFile(const QString &path) {
    if (path.isEmpty() || isMissing(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));

    // Read in small pieces straight into the text: a whole-file byte buffer beside it would
    // double the fresh memory, whose page faults cost more than the decoding. The headroom
    // lets an update grow the text in place.
    QString text;
    text.reserve(qsizetype(file.size()) + UpdateHeadroom);
    // A byte order mark stays in the text, so that writing the text back keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    char chunk[ReadChunk];
    qsizetype carried = 0;
    for (;;) {
        const qint64 got = file.read(chunk + carried, ReadChunk - carried);
        if (got < 0)
            throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        const qsizetype filled = carried + qsizetype(got);
        // At the end the stateless decoder sees a cut sequence and counts it invalid.
        const qsizetype whole = got == 0 ? filled : wholeSequences(chunk, filled);
        const qsizetype size = text.size();
        text.resize(size + whole);
        const QChar *end = decoder.appendToBuffer(text.data() + size, QByteArrayView(chunk, whole));
        text.resize(end - text.constData());
        if (decoder.hasError())
            throw FormatError(QStringLiteral("%1 is not valid UTF-8").arg(path));
        if (got == 0)
            return text;
        carried = filled - whole;
        std::memmove(chunk, chunk + whole, size_t(carried));
    }
}
