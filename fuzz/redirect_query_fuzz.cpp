#include "infrastructures/oauth/redirect_query.h"

#include <cstddef>
#include <cstdint>

// The first line is the parameter name, the rest the redirect URL, as the browser hands it over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QString name =
        newline < 0 ? QStringLiteral("code") : QString::fromUtf8(input.left(newline));
    const QString url = QString::fromUtf8(newline < 0 ? input : input.mid(newline + 1));
    redirectQueryValue(url, name);
    redirectQueryValue(url, QStringLiteral("state"));
    return 0;
}
