/*
 * Puts the code and message into a fixed XML error text as given, without escaping them.
 */
#include "support/sts_answers.h"

QByteArray stsErrorAnswer(const QByteArray &code, const QByteArray &message) {
    return "<ErrorResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\"><Error><Type>Sender"
           "</Type><Code>" +
           code + "</Code><Message>" + message +
           "</Message></Error><RequestId>r</RequestId></ErrorResponse>";
}
