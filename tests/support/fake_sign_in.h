#pragma once

#include "core/async/completion.h"
#include "core/auth/sign_in.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <memory>

// Sign-ins whose results the test hands out. The record outlives each FakeSignIn, so that a
// test can complete a sign-in after the screen that owned it has gone.
struct FakeSignIns {
    using Pending = std::shared_ptr<Completion<Authorization>>;

    int made = 0;
    QList<Pending> calls; // every login(), oldest first

    void complete(qsizetype call, const Authorization &authorization) {
        calls.at(call)->succeed(authorization);
    }
    void fail(qsizetype call, const QString &reason) { calls.at(call)->fail(SignInError(reason)); }

    std::function<std::unique_ptr<SignIn>()> factory() {
        return [this]() -> std::unique_ptr<SignIn> {
            ++made;
            return std::make_unique<One>(*this);
        };
    }

private:
    class One final : public SignIn {
    public:
        explicit One(FakeSignIns &record) : _record(record) {}
        QFuture<Authorization> login() override {
            auto pending = std::make_shared<Completion<Authorization>>();
            _record.calls.append(pending);
            return pending->future();
        }

    private:
        FakeSignIns &_record;
    };
};
