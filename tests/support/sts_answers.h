#pragma once

#include <QByteArray>

// AWS STS's error answer, of the shape with a namespace.
QByteArray stsErrorAnswer(const QByteArray &code, const QByteArray &message = "refused");
