#pragma once

#include <QString>
#include <QStringList>

// Whether any of the texts holds the filter, in any case; an empty filter keeps everything.
inline bool matchesFilter(const QStringList &texts, const QString &filter) {
    const QString wanted = filter.trimmed();
    if (wanted.isEmpty())
        return true;
    for (const QString &text : texts)
        if (text.contains(wanted, Qt::CaseInsensitive))
            return true;
    return false;
}
