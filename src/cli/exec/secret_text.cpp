#include "cli/exec/secret_text.h"

#include <QList>
#include <QRandomGenerator>

QByteArray randomHex(int bits) {
    QList<quint32> words(bits / 32);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), words.size() * 4).toHex();
}

bool equalInConstantTime(QByteArrayView given, QByteArrayView expected) {
    // Every byte of expected is looked at whatever given holds, so that neither where they
    // differ nor how long given is shows in the time taken.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const unsigned char other = i < given.size() ? given[i] : 0;
        difference |= static_cast<unsigned char>(expected[i] ^ other);
    }
    volatile unsigned char result = difference;
    return result == 0;
}
