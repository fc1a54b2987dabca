#include "domains/errors.h"
#include "infrastructures/sts/shared_config_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    try {
        parseSharedConfig(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const FormatError &) {
    }
    return 0;
}
