#pragma once

#include <QString>
#include <QStringList>

// The text as the filter compares it: without accents (the marks that decomposition splits
// off) and in case-folded form, so that "zurich" finds "Zürich".
inline QString searchForm(const QString &text) {
    QString folded;
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

// Whether any of the texts holds the filter, whatever their accents and case; an empty filter
// keeps everything.
inline bool matchesFilter(const QStringList &texts, const QString &filter) {
    const QString wanted = searchForm(filter.trimmed());
    if (wanted.isEmpty())
        return true;
    for (const QString &text : texts)
        if (searchForm(text).contains(wanted))
            return true;
    return false;
}
