#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

// One row of a list screen: its fields in the order of the model's field names, and the texts
// the filter looks in.
struct ListRow {
    QVariantList fields;
    QStringList searched;
};

// The rows of a list screen, each field a role its delegate reads by name.
class ListRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListRowsModel(QList<QByteArray> fieldNames, QObject *parent = nullptr);

    void setRows(QList<ListRow> rows);
    const ListRow &row(int row) const { return _rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<QByteArray> _fieldNames;
    QList<ListRow> _rows;
};
