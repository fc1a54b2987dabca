#pragma once

#include "gui/models/list_rows_model.h"

#include <QSortFilterProxyModel>

// The rows of a ListRowsModel whose searched texts hold the filter, in their order.
class FilteredRows : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FilteredRows(ListRowsModel &rows, QObject *parent = nullptr);

    void setFilterText(const QString &text);
    // The row of the source behind this shown row, or -1 when no row is shown there.
    int sourceRow(int shownRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ListRowsModel &_rows;
    QString _text;
};
