/*
 * Loads rows into a full list and shows them through a filtered view of it. A load goes from
 * startLoading to finishLoading, which settles the rows, then the loading flag, then the failure
 * text.
 */
#include "views/list_page_state.h"

ListPageState::ListPageState(QString page, AppContext &context, QList<QByteArray> fieldNames,
                             QString noRows, QString noMatch)
    : ScreenState(std::move(page), context), _all(std::move(fieldNames)), _shown(_all),
      _noRows(std::move(noRows)), _noMatch(std::move(noMatch)) {}

void ListPageState::setFilter(const QString &text) {
    if (_filter == text)
        return;
    _filter = text;
    _shown.setFilterText(text);
    emit filterChanged();
    emit noMatchChanged();
}

QString ListPageState::noMatch() const {
    // With 5 rows loaded and a filter that hides all 5, this gives the text; with none loaded it
    // stays empty, as _noRows speaks for that case.
    return _all.rowCount() > 0 && _shown.rowCount() == 0 ? _noMatch : QString();
}

void ListPageState::retry() {
    if (!isLoading())
        fetch();
}

void ListPageState::startLoading() {
    setFailure({});
    setLoading(true);
    _all.setRows({});
}

void ListPageState::finishLoading(QList<ListRow> rows, const QString &reason) {
    _all.setRows(std::move(rows));
    setLoading(false);
    // Rows that came along with a reason are kept; the reason then goes before _noRows.
    if (!reason.isEmpty())
        setFailure(reason, true);
    else if (_all.rowCount() == 0)
        setFailure(_noRows);
    emit noMatchChanged();
}
