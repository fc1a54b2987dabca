#pragma once

#include "core/model/app.h"
#include "gui/models/rows_model.h"

// A tile of the application grid.
struct AppRow {
    // name; initial, the letter a tile without an icon shows; icon, "" for none or a URL safe
    // to load.
    enum Role { NameRole = searchedTextsRole + 1, InitialRole, IconRole };

    App app;

    static QHash<int, QByteArray> roleNames();
    QVariant value(Role role) const;
    QStringList searched() const { return {app.name()}; }
};

using AppRowsModel = RowsModel<AppRow>;
