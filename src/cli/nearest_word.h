#pragma once

#include <QString>
#include <QStringList>

// The candidate a mistyped word most likely meant: the one it begins, when only one does, else
// the one fewest edits away (a swap of two neighbours counts as one), when those are few for
// the word's length. Empty when none is near.
QString nearestWord(const QString &word, const QStringList &candidates);
