#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

using SectionEntries = QHash<QString, QString>;

// The entries of the section of a credentials or config file in UTF-8 named exactly name, as
// botocore reads them: keys in lower case, continuation lines joined with "\n", and the keys
// of [DEFAULT] sections that it lacks. Nothing when there is no such section. The values of
// other sections are not read. Throws FileError as readFileStructure does.
std::optional<SectionEntries> sectionEntries(QByteArrayView text, QByteArrayView name);
