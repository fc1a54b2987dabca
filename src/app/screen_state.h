#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct AppContext;

// The state of one screen: what its QML file draws and the actions it calls.
class ScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(QString page READ page CONSTANT)
    Q_PROPERTY(bool hasScreenBelow READ hasScreenBelow NOTIFY hasScreenBelowChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    ScreenState(QString page, AppContext &context);

    // The QML file (without ".qml") that draws this state.
    const QString &page() const { return _page; }
    bool hasScreenBelow() const { return _hasScreenBelow; }
    void setHasScreenBelow(bool hasScreenBelow);
    bool isLoading() const { return _isLoading; }

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void logout();

signals:
    void hasScreenBelowChanged();
    void isLoadingChanged();

protected:
    void setLoading(bool isLoading);
    AppContext &context() const { return _context; }

private:
    QString _page;
    AppContext &_context;
    bool _hasScreenBelow = false;
    bool _isLoading = false;
};
