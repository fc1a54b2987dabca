#include "core/auth/kept_sign_in.h"

#include "core/async/completion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString service = QStringLiteral("Quillmere");

QByteArray entryText(const Authorization &authorization) {
    QJsonObject object{{QStringLiteral("accessToken"), authorization.accessToken()}};
    if (const std::optional<QDateTime> expiresAt = authorization.expiresAt())
        object.insert(QStringLiteral("expiresAt"), expiresAt->toUTC().toString(Qt::ISODate));
    // So that a process that waited for this sign-in knows it as fresh.
    if (const std::optional<QDateTime> obtainedAt = authorization.obtainedAt())
        object.insert(QStringLiteral("obtainedAt"),
                      obtainedAt->toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A time that is missing or unreadable is not known.
std::optional<QDateTime> timeOf(const QJsonValue &value) {
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<Authorization> authorizationFrom(const QByteArray &text) {
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    const QJsonValue token = object.value(QStringLiteral("accessToken"));
    const QJsonValue expiresAt = object.value(QStringLiteral("expiresAt"));
    if (!token.isString())
        return std::nullopt;
    const std::optional<QDateTime> obtainedAt = timeOf(object.value(QStringLiteral("obtainedAt")));
    if (expiresAt.isUndefined())
        return Authorization(token.toString(), std::nullopt, obtainedAt);
    const std::optional<QDateTime> expiry = timeOf(expiresAt);
    if (!expiry)
        return std::nullopt;
    return Authorization(token.toString(), expiry, obtainedAt);
}

SecretServiceError failureOf(const QKeychain::Job &job) {
    return SecretServiceError(
        job.error() == QKeychain::NoBackendAvailable
            ? QStringLiteral("no Secret Service answered (%1)").arg(job.errorString())
            : QStringLiteral("the Secret Service refused (%1)").arg(job.errorString()));
}

// A locked keyring may wait for an unlock prompt that nobody answers, for ever.
constexpr std::chrono::seconds answerLimit{10};

SecretServiceError unanswered() {
    return SecretServiceError(
        QStringLiteral("the keyring did not answer within %1 s").arg(answerLimit.count()));
}

// Runs the job and hands it, finished, to done; the job goes afterwards. Once one job has gone
// unanswered, the later ones fail at once: they would only wait as long again.
template <typename T, typename Job, typename Done>
QFuture<T> run(Job *job, const QString &entry, const std::shared_ptr<bool> &silent, Done done) {
    if (*silent) {
        delete job;
        return failedFuture<T>(unanswered());
    }
    auto completion = Completion<T>::make(
        SecretServiceError(QStringLiteral("the Secret Service did not answer")));
    job->setAutoDelete(true);
    // A plain file is never the fallback.
    job->setInsecureFallback(false);
    job->setKey(entry);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [completion, done](QKeychain::Job *finished) {
                         done(*static_cast<Job *>(finished), *completion);
                     });
    // The job itself cannot be stopped: it is left to finish, or not, unheard.
    QTimer::singleShot(answerLimit, job, [completion, silent] {
        *silent = true;
        completion->fail(unanswered());
    });
    job->start();
    return completion->future();
}

} // namespace

QFuture<std::optional<Authorization>> KeptSignIn::read() const {
    using Result = std::optional<Authorization>;
    return run<Result>(new QKeychain::ReadPasswordJob(service), _entry, _silent,
                       [](const QKeychain::ReadPasswordJob &job, Completion<Result> &completion) {
                           if (job.error() == QKeychain::NoError)
                               completion.succeed(authorizationFrom(job.binaryData()));
                           else if (job.error() == QKeychain::EntryNotFound)
                               completion.succeed(Result());
                           else
                               completion.fail(failureOf(job));
                       });
}

QFuture<void> KeptSignIn::keep(const Authorization &authorization) const {
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setBinaryData(entryText(authorization));
    return run<void>(job, _entry, _silent,
                     [](const QKeychain::WritePasswordJob &job, Completion<void> &completion) {
                         if (job.error() == QKeychain::NoError)
                             completion.succeed();
                         else
                             completion.fail(failureOf(job));
                     });
}

QFuture<void> KeptSignIn::forget() const {
    // A locked keyring hides its entries from a delete, which then removes nothing and
    // succeeds; the read asks for the keyring to be unlocked, or fails saying why.
    return read()
        .then([self = *this](const std::optional<Authorization> &) { return self.remove(); })
        .unwrap();
}

QFuture<void> KeptSignIn::remove() const {
    return run<void>(new QKeychain::DeletePasswordJob(service), _entry, _silent,
                     [](const QKeychain::DeletePasswordJob &job, Completion<void> &completion) {
                         if (job.error() == QKeychain::NoError ||
                             job.error() == QKeychain::EntryNotFound)
                             completion.succeed();
                         else
                             completion.fail(failureOf(job));
                     });
}
