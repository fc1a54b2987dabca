/*
 * Holds plainSha256Hex() against fixed digests and then against Qt's own SHA-256, comparing
 * lowercase hex texts.
 */
#include "core/road/plain_sha256.h"

#include <QCryptographicHash>
#include <QTest>

// The cache's own SHA-256 names entries; it must be SHA-256 at every length, above all those
// around the 64-byte block where the padding spills into a second block.
class PlainSha256Test : public QObject {
    Q_OBJECT

private slots:
    void publishedVectors_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty")
            << QByteArray()
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc")
            << QByteArray("abc")
            << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // These 56 bytes fit one block, but the padding needs at least 9 more, one marker byte and
        // an 8-byte length, which makes 65 and so a second block.
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    void publishedVectors() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(QByteArray::fromStdString(plainSha256Hex(message.toStdString())), digest);
    }

    // Up to 200 bytes the padding spills over three times, at lengths 56 to 63, 120 to 127 and 184
    // to 191.
    void everyLengthAroundTheBlocks() {
        for (int length = 0; length <= 200; ++length) {
            QByteArray message(length, '\0');
            // The bytes depend on place and length, so a block read twice or out of order would
            // change the digest.
            for (int i = 0; i < length; ++i)
                message[i] = char(i * 37 + length);
            QCOMPARE(QByteArray::fromStdString(plainSha256Hex(message.toStdString())),
                     QCryptographicHash::hash(message, QCryptographicHash::Sha256).toHex());
        }
    }
};

QTEST_GUILESS_MAIN(PlainSha256Test)
#include "plain_sha256_test.moc"
