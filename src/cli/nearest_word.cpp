/*
 * Guesses what a mistyped word meant in two passes. A lone candidate that begins with the word
 * wins outright, however long its remainder; otherwise edit distance ranks them all. Comparison is
 * case-sensitive.
 */
#include "cli/nearest_word.h"

#include <algorithm>
#include <vector>

namespace {

// Edits (insertion, deletion, substitution, swap of neighbours) that turn a into b.
qsizetype editDistance(QStringView a, QStringView b) {
    const qsizetype rows = a.size() + 1;
    const qsizetype columns = b.size() + 1;
    std::vector<qsizetype> d(rows * columns);
    // at(i, j) holds the edits from the first i letters of a to the first j of b.
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype & { return d[i * columns + j]; };
    for (qsizetype i = 0; i < rows; ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j < columns; ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i < rows; ++i) {
        for (qsizetype j = 1; j < columns; ++j) {
            const qsizetype cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // A swap costs one edit on top of the cell before both letters: "roels" to "roles"
            // gives 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(rows - 1, columns - 1);
}

} // namespace

QString nearestWord(const QString &word, const QStringList &candidates) {
    if (word.isEmpty())
        return {};
    QStringList begun;
    for (const QString &candidate : candidates)
        if (candidate.startsWith(word))
            begun.append(candidate);
    if (begun.size() == 1)
        return begun.first();
    // One edit in three letters, and at least two, is a slip; more is another word.
    const qsizetype allowed = std::max<qsizetype>(2, word.size() / 3);
    QString nearest;
    // Starting one past the limit rejects anything farther: nine letters allow 3 edits, so 4
    // fails. On a tie the earlier candidate stays.
    qsizetype best = allowed + 1;
    for (const QString &candidate : candidates) {
        const qsizetype distance = editDistance(word, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}
