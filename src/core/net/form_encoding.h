#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// application/x-www-form-urlencoded as the portal's sign-in server and STS expect it:
// unreserved bytes as they are, a space as "+", every other UTF-8 byte as "%XX" (upper case).
QByteArray formEncode(const QString &text);

using FormPairs = QList<std::pair<QString, QString>>;

enum class EmptyValue { NameAlone, NameAndEquals };

// "name=value" pairs joined with "&", in the given order.
QByteArray formEncodePairs(const FormPairs &pairs, EmptyValue emptyValue);
