#pragma once

#include "gui/quillmere_app.h"
#include "support/fake_sign_in.h"
#include "support/http_stand_in.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// One application context over a stand-in portal, its stack started on the Welcome screen,
// so that screen states can be put on it and their actions navigate for real.
// The certificate authority is the test's own, made once: making one takes a while.
struct ScreenFixture {
    explicit ScreenFixture(const TestCa &ca) : ca(ca) {}

    const TestCa &ca;
    HttpStandIn portal;
    FakeSignIns signIns;
    // Where the recent roles are kept: never the user's own.
    QTemporaryDir stateDir;
    std::unique_ptr<QuillmereApp> app;
    // After the app, so that the window goes first.
    std::unique_ptr<QQmlApplicationEngine> engine;

    bool start() {
        if (!stateDir.isValid() || !portal.start(ca))
            return false;
        portal.setAnswer(404, "{}");
        Settings settings;
        settings.portalUrl = portal.baseUrl();
        settings.caCertificates = ca.caCertificates();
        settings.stsRegion = QStringLiteral("us-east-1");
        app = std::make_unique<QuillmereApp>(signIns.factory(), settings);
        context().recentRoles = RecentRoles(stateDir.filePath(QStringLiteral("recent-roles.json")));
        navigator().start();
        return true;
    }

    // The real window over this context, in an engine of its own; nullptr when it did not load.
    QQuickWindow *openWindow() {
        engine = std::make_unique<QQmlApplicationEngine>();
        return app->load(*engine);
    }

    AppContext &context() { return app->context(); }
    Navigator &navigator() { return app->context().navigator; }
    ScreenState *top() { return navigator().screens().constLast(); }

    Kinds kinds() { return kindsOf(navigator()); }

    // The paths the portal saw, in order.
    QStringList paths() const {
        QStringList seen;
        for (const HttpStandIn::Request &request : portal.requests())
            seen.append(request.url.path());
        return seen;
    }
};

// Drops the states the navigator handed to deleteLater.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the screen's line holds failure (nothing at all when failure is empty) and no token,
// and whether it offers Retry, as a list screen's table of portal answers expects.
inline bool saysFailure(const ScreenState *state, const QString &failure, bool canRetry) {
    const bool said =
        failure.isEmpty() ? state->failure().isEmpty() : state->failure().contains(failure);
    return said && !state->failure().contains(u"token") && state->canRetry() == canRetry;
}

// One role of every row of a list screen's model, as text.
inline QStringList column(const QAbstractItemModel *model, int role) {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data(role).toString());
    return texts;
}
