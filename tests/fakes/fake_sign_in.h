#pragma once

#include "infrastructures/sign_in.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <functional>
#include <memory>

// Sign-ins whose results the test hands out. The record outlives each FakeSignIn, so that a
// test can complete a sign-in after the screen that owned it has gone.
struct FakeSignIns {
    using Pending = std::shared_ptr<QPromise<std::optional<Authorization>>>;

    int made = 0;
    QList<Pending> calls; // every login(), oldest first

    void complete(qsizetype call, std::optional<Authorization> result) {
        calls.at(call)->addResult(std::move(result));
        calls.at(call)->finish();
    }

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
        QFuture<std::optional<Authorization>> login() override {
            auto pending = std::make_shared<QPromise<std::optional<Authorization>>>();
            pending->start();
            _record.calls.append(pending);
            return pending->future();
        }

    private:
        FakeSignIns &_record;
    };
};
