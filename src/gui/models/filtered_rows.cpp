/*
 * Shows only the source rows whose searched texts match the typed text, and maps shown rows back
 * to the source.
 */
#include "gui/models/filtered_rows.h"

#include "gui/models/list_filter.h"
#include "gui/models/rows_model.h"

void FilteredRows::setFilterText(const QString &text) {
    _text = text;
    // Makes the proxy ask filterAcceptsRow() again for its rows.
    invalidateFilter();
}

int FilteredRows::sourceRow(int shownRow) const {
    return mapToSource(index(shownRow, 0)).row();
}

bool FilteredRows::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return matchesFilter(row.data(searchedTextsRole).toStringList(), _text);
}
