/*
 * Serves rows of variants to QML, each field being a role numbered from Qt::UserRole in the order
 * of the field names.
 */
#include "gui/models/list_rows_model.h"

ListRowsModel::ListRowsModel(QList<QByteArray> fieldNames, QObject *parent)
    : QAbstractListModel(parent), _fieldNames(std::move(fieldNames)) {}

void ListRowsModel::setRows(QList<ListRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int ListRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ListRowsModel::data(const QModelIndex &index, int role) const {
    // With two names, Qt::UserRole + 1 reads field 1; Qt::DisplayRole gives a negative field and
    // so an empty variant.
    const int field = role - Qt::UserRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || field < 0 ||
        field >= _fieldNames.size())
        return {};
    // A row with fewer fields than names gives an empty variant here.
    return _rows.at(index.row()).fields.value(field);
}

QHash<int, QByteArray> ListRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int field = 0; field < _fieldNames.size(); ++field)
        names.insert(Qt::UserRole + field, _fieldNames.at(field));
    return names;
}
