#pragma once

#include "infrastructures/http_exchange.h"

#include <QJsonValue>
#include <optional>

// The member "data" of a 200 answer (undefined when missing), or nothing for any other
// status. The body is read as UTF-8 whatever charset its Content-Type names.
// Throws FormatError for bytes that are not UTF-8 or text that is not JSON, and TypeError
// when the top level is not an object.
std::optional<QJsonValue> portalData(const HttpResponse &response);
