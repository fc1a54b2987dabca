#pragma once

#include <QAbstractListModel>
#include <QList>

// The texts the filter looks in: a role of every list model, left out of its roleNames().
inline constexpr int searchedTextsRole = Qt::UserRole;

// The rows of a list on screen. A Row names its roles in an enum Role whose values follow
// searchedTextsRole, and gives roleNames(), value(Role) and searched().
template <typename Row> class RowsModel : public QAbstractListModel {
public:
    using Role = typename Row::Role;

    explicit RowsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(QList<Row> rows) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const Row &row(int row) const { return _rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const Row &row = _rows.at(index.row());
        return role == searchedTextsRole ? QVariant(row.searched()) : row.value(Role(role));
    }
    QHash<int, QByteArray> roleNames() const override { return Row::roleNames(); }

private:
    QList<Row> _rows;
};
