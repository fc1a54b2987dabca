/*
 * Builds JSON by joining text; names and values go in unescaped, so they must already be valid
 * inside a JSON string.
 */
#include "support/portal_answers.h"

QByteArray consoleAppsAnswer(const QStringList &names) {
    QByteArrayList apps;
    for (qsizetype i = 0; i < names.size(); ++i)
        apps.append(R"({"id":"0oa)" + QByteArray::number(i + 1) + R"(","name":")" +
                    names[i].toUtf8() +
                    R"(","iconUrl":null,"app":{"id":"aws-console","url":"u","name":"m"}})");
    return R"({"data":[)" + apps.join(',') + "]}";
}

// A count of 2 gives "Console 1" and "Console 2"; zero or less gives an empty data array.
QByteArray numberedConsoleAppsAnswer(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Console %1").arg(i));
    return consoleAppsAnswer(names);
}

QByteArray roleAttributeAnswer(const QStringList &values) {
    QByteArrayList quoted;
    for (const QString &value : values)
        quoted.append('"' + value.toUtf8() + '"');
    return R"({"data":[{"name":"https://aws.amazon.com/SAML/Attributes/Role","value":[)" +
           quoted.join(',') + "]}]}";
}
