#pragma once

#include <QByteArray>
#include <QByteArrayView>

// bits (a multiple of 32) of randomness from the system's generator, as lower-case hex.
QByteArray randomHex(int bits);

// Whether given equals expected, in a time that does not depend on where they differ.
bool equalInConstantTime(QByteArrayView given, QByteArrayView expected);
