/*
 * Runs the fetch cycle and the filter for screens that list rows. A subclass first hands its model
 * to filterRows, then its fetch gives a future to load, which calls startLoading before the wait
 * and finishLoading after it. The filter text goes to _shown, and noMatch compares the row counts
 * on both sides of it.
 */
#include "gui/screens/list_page_state.h"

#include "gui/app_context.h"

ListPageState::ListPageState(Kind kind, AppContext &context, const Authorization &authorization,
                             QString noRows, QString noMatch)
    : ScreenState(kind, context), _authorization(authorization), _noRows(std::move(noRows)),
      _noMatch(std::move(noMatch)) {
    makeOrvoClient();
}

void ListPageState::makeOrvoClient() {
    _orvoClient.reset();
    _orvoClient.emplace(context().network(), _authorization, context().settings.portalUrl,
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
    // With no source rows this stays empty, as finishLoading then shows _noRows or the failure
    // reason instead.
    return _shown.sourceModel()->rowCount() > 0 && _shown.rowCount() == 0 ? _noMatch : QString();
}

void ListPageState::retry() {
    if (!isLoading())
        fetch();
}

void ListPageState::cancelWait() {
    // Replacing the client ends its request as cancelled, so load's continuation still runs and
    // finishLoading ends the wait.
    if (isLoading())
        makeOrvoClient();
}

void ListPageState::startLoading() {
    setFailure({});
    setLoading(true);
    beginWait(tr("Waiting for the portal at %1\u2026").arg(context().settings.portalUrl.host()));
}

void ListPageState::finishLoading(const QString &reason) {
    endWait();
    setLoading(false);
    if (!reason.isEmpty())
        setFailure(reason, true);
    else if (_shown.sourceModel()->rowCount() == 0)
        setFailure(_noRows);
    emit noMatchChanged();
}
