#pragma once

#include "core/model/app.h"
#include "core/model/saml_assertion.h"
#include "support/error_kind.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <type_traits>

// How a finished call ended, as one comparable word: "value", "empty" (an empty list) or the kind
// of failure.
template <typename T> QString outcomeOf(const QFuture<T> &future) {
    try {
        const T result = future.result();
        if constexpr (std::is_same_v<T, QList<App>>)
            return result.isEmpty() ? QStringLiteral("empty") : QStringLiteral("value");
        else
            return QStringLiteral("value");
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
}

inline App consoleApp() {
    return App::fromJson(
        QJsonObject{{"id", "a1"},
                    {"name", "Console"},
                    {"iconUrl", QJsonValue::Null},
                    {"app", QJsonObject{{"id", "aws-console"}, {"url", "u"}, {"name", "n"}}}});
}
