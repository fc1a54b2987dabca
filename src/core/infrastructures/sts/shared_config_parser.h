#pragma once

#include <QHash>
#include <QString>

// Sections of an AWS shared credentials file, by exact name, each holding its entries.
using SharedConfig = QHash<QString, QHash<QString, QString>>;

// Parses the whole text or throws FormatError whose message is the parse error's text.
SharedConfig parseSharedConfig(const QString &text);
