/*
 * Reads each input as two token responses, a 200 with the fuzzed type and a 400 with a fixed JSON
 * type, and tolerates only SignInError.
 */
#include "core/auth/sign_in.h"
#include "core/auth/token_response.h"

#include <cstddef>
#include <cstdint>

// The first line is the Content-Type, the rest the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : input.left(newline);
    const QByteArray body = newline < 0 ? input : input.mid(newline + 1);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList secrets{QStringLiteral("secret")};
    // The 400 takes the whole input, first line included, so error bodies are tried without a
    // valid type having to be found.
    for (const HttpResponse &response :
         {HttpResponse{200, contentType, body},
          HttpResponse{400, QByteArrayLiteral("application/json; charset=utf-8"), input}}) {
        try {
            readTokenResponse(response, now, secrets, QStringLiteral("sign-in.test"));
        } catch (const SignInError &) {
        }
    }
    return 0;
}
