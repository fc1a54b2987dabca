#pragma once

#include "core/async/when_finished.h"
#include "core/auth/authorization.h"
#include "core/model/failure_text.h"
#include "core/portal/orvo_client.h"
#include "gui/models/filtered_rows.h"
#include "gui/models/rows_model.h"
#include "gui/screen_state.h"

#include <QFuture>
#include <optional>

// What the list screens share: their portal client, one fetch of rows with Cancel while it
// lasts and Retry after a failure, the filter, the rows it lets through, and the line said
// when it lets none through.
class ListPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // The rows the filter lets through, in order, with the roles of the screen's list model.
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    // A line in place of the rows when the filter hides every one; else "".
    Q_PROPERTY(QString noMatch READ noMatch NOTIFY noMatchChanged)

public:
    QAbstractItemModel *rows() { return &_shown; }
    const QString &filter() const { return _filter; }
    void setFilter(const QString &text);
    QString noMatch() const;

    void retry() override;
    // Aborts the fetch; its failure then offers Retry.
    void cancelWait() override;

signals:
    void filterChanged();
    void noMatchChanged();

protected:
    // noRows is the failure line when the fetch finds nothing; noMatch the line when the
    // filter hides every row.
    ListPageState(Kind kind, AppContext &context, const Authorization &authorization,
                  QString noRows, QString noMatch);

    // The screen's list model, which the filter goes through; set once, by the constructor.
    void filterRows(QAbstractItemModel &all) { _shown.setSourceModel(&all); }

    const OrvoClient &orvoClient() const { return *_orvoClient; }

    // Starts the fetch; called at first and by Retry.
    virtual void fetch() = 0;

    // Shows in all the rows toRows makes of the future's value, or the reason it failed: a
    // failure of the future or an exception from toRows.
    template <typename T, typename Row, typename ToRows>
    void load(QFuture<T> future, RowsModel<Row> &all, ToRows toRows) {
        startLoading();
        all.setRows({});
        whenFinished(this, std::move(future),
                     [this, &all, toRows = std::move(toRows)](const QFuture<T> &finished) {
                         QList<Row> rows;
                         QString reason;
                         try {
                             rows = toRows(finished.result());
                         } catch (...) {
                             reason = failureText(std::current_exception(), FailedAt::Portal);
                         }
                         all.setRows(std::move(rows));
                         finishLoading(reason);
                     });
    }

    // The row behind this shown row in the order toRows made them, or -1.
    int sourceRow(int shownRow) const { return _shown.sourceRow(shownRow); }

private:
    void startLoading();
    void finishLoading(const QString &reason);
    // A new client; the old one's requests end as cancelled.
    void makeOrvoClient();

    Authorization _authorization;
    std::optional<OrvoClient> _orvoClient;
    FilteredRows _shown;
    QString _filter;
    QString _noRows;
    QString _noMatch;
};
