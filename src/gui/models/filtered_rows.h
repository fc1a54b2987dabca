#pragma once

#include <QSortFilterProxyModel>

// The rows of a list model whose searched texts hold the filter, in their order.
class FilteredRows : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FilteredRows(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setFilterText(const QString &text);
    // The row of the source behind this shown row, or -1 when no row is shown there.
    int sourceRow(int shownRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString _text;
};
