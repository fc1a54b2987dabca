#include "gui/models/filtered_rows.h"

#include "gui/models/list_filter.h"

FilteredRows::FilteredRows(ListRowsModel &rows, QObject *parent)
    : QSortFilterProxyModel(parent), _rows(rows) {
    setSourceModel(&rows);
}

void FilteredRows::setFilterText(const QString &text) {
    _text = text;
    invalidateFilter();
}

int FilteredRows::sourceRow(int shownRow) const {
    return mapToSource(index(shownRow, 0)).row();
}

bool FilteredRows::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return matchesFilter(_rows.row(sourceRow).searched, _text);
}
