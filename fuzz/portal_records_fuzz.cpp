#include "core/model/app.h"
#include "core/model/attribute.h"
#include "core/model/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace {

// Every value is tried as an App and as an Attribute; only the typed errors are expected.
void readOne(const QJsonValue &value) {
    try {
        App::fromJson(value);
    } catch (const TypeError &) {
    }
    try {
        Attribute::fromJson(value).listAwsRoles();
    } catch (const TypeError &) {
    } catch (const RangeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (document.isArray()) {
        for (const QJsonValue &element : document.array())
            readOne(element);
    } else if (document.isObject()) {
        readOne(document.object());
    }
    return 0;
}
