/*
 * Feeds arbitrary bytes to the STS answer reader; its two typed errors count as normal refusals,
 * other exceptions escape.
 */
#include "core/aws/sts_answer_reader.h"
#include "core/model/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    try {
        readAssumeRoleWithSamlAnswer(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const StsServiceError &) {
    } catch (const FormatError &) {
    }
    return 0;
}
