#pragma once

#include "core/net/http_exchange.h"

#include <QJsonValue>

// The member "data" of a 200 answer (undefined when missing). The body is read as UTF-8
// whatever charset its Content-Type names.
// Throws HttpStatusError for any other status: an answer without the data asked for is a
// failure to report, never an empty result. Throws FormatError for bytes that are not UTF-8
// or text that is not JSON, and TypeError when the top level is not an object.
// Every message names host, the portal that answered.
QJsonValue portalData(const HttpResponse &response, const QString &host);
