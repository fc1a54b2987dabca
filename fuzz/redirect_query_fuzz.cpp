#include "core/auth/callback_answer.h"
#include "core/auth/redirect_query.h"
#include "core/auth/sign_in.h"

#include <cstddef>
#include <cstdint>

// The first line is the expected state, the rest the redirect URL, as the browser hands it over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QString state =
        newline < 0 ? QStringLiteral("s") : QString::fromUtf8(input.left(newline));
    const QString url = QString::fromUtf8(newline < 0 ? input : input.mid(newline + 1));
    redirectQuery(url);
    try {
        codeFromCallback(url, {state, QStringLiteral("https://issuer"), {state}});
    } catch (const SignInError &) {
    }
    return 0;
}
