#include "gui/screens/list_page_state.h"

#include "gui/app_context.h"

ListPageState::ListPageState(QString page, AppContext &context, const Authorization &authorization,
                             QList<QByteArray> fieldNames, QString noRows, QString noMatch)
    : ScreenState(std::move(page), context), _authorization(authorization),
      _all(std::move(fieldNames)), _shown(_all), _noRows(std::move(noRows)),
      _noMatch(std::move(noMatch)) {
    makeOrvoClient();
}

void ListPageState::makeOrvoClient() {
    _orvoClient.reset();
    _orvoClient.emplace(context().network, _authorization, context().settings.portalUrl,
                        context().settings.caCertificates);
    _orvoClient->renewRefusedWith(context().renewSignIn);
}

void ListPageState::setFilter(const QString &text) {
    if (_filter == text)
        return;
    _filter = text;
    _shown.setFilterText(text);
    emit filterChanged();
    emit noMatchChanged();
}

QString ListPageState::noMatch() const {
    return _all.rowCount() > 0 && _shown.rowCount() == 0 ? _noMatch : QString();
}

void ListPageState::retry() {
    if (!isLoading())
        fetch();
}

void ListPageState::cancelWait() {
    if (isLoading())
        makeOrvoClient();
}

void ListPageState::startLoading() {
    setFailure({});
    setLoading(true);
    beginWait(tr("Waiting for the portal at %1\u2026").arg(context().settings.portalUrl.host()));
    _all.setRows({});
}

void ListPageState::finishLoading(QList<ListRow> rows, const QString &reason) {
    _all.setRows(std::move(rows));
    endWait();
    setLoading(false);
    if (!reason.isEmpty())
        setFailure(reason, true);
    else if (_all.rowCount() == 0)
        setFailure(_noRows);
    emit noMatchChanged();
}
