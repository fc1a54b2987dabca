/*
 * Keeps the text of the credentials file for display and writes the role's credentials into it.
 * Every write goes through applyTo(), whether it comes from apply(), from a pending apply released
 * by credentialsChanged, or from the answer to a held one. A write ends saved, held back with a
 * question about long-term keys, or refused with a reason. The file work is asynchronous, and its
 * results come back through whenFinished() to update the shown text, the outcome line and the
 * question.
 */
#include "gui/screens/credentials/profile_writer.h"

#include "core/async/when_finished.h"
#include "core/model/failure_text.h"
#include "core/text/strict_utf8.h"
#include "gui/app_context.h"
#include "gui/screens/credentials/expiry_countdown.h"
#include "gui/screens/credentials/role_credentials.h"
#include "gui/screens/credentials/secret_masking.h"

#include <QCoreApplication>
#include <QPointer>

ProfileWriter::ProfileWriter(AppContext &context, const RoleCredentials &credentials,
                             QString profileField, std::optional<QString> applyToProfile,
                             QObject *parent)
    : QObject(parent), _context(context), _credentials(credentials),
      _profileField(std::move(profileField)) {
    if (applyToProfile) {
        _profileField = *applyToProfile;
        _pendingApply = PendingApply{*applyToProfile, tr(", as remembered for this role")};
    }
    // The renewing signal comes before the new credentials do, so the apply queued by the first
    // slot is there when the second runs.
    connect(&credentials, &RoleCredentials::renewing, this, &ProfileWriter::reapplyAfterRenewal);
    connect(&credentials, &RoleCredentials::credentialsChanged, this, &ProfileWriter::applyPending);
    read();
}

void ProfileWriter::read() {
    whenFinished(
        this, _context.credentialsFile.read(), [this](const QFuture<CredentialsFileText> &read) {
            try {
                const CredentialsFileText &file = read.result();
                setFileText(file.text, file.fault.isEmpty()
                                           ? QString()
                                           : tr("%1: %2").arg(file.path, file.fault));
            } catch (...) {
                setFileText({}, failureText(std::current_exception(), FailedAt::CredentialsFile));
            }
        });
}

void ProfileWriter::refuse(const QString &reason) {
    setApplyOutcome(reason, true);
    // Read again, so that the text beside the refusal is the file as it now stands.
    read();
}

void ProfileWriter::reapplyAfterRenewal() {
    // Without an earlier successful write from here there is no profile to follow, and any pending
    // apply is left as it was.
    if (_appliedProfile)
        _pendingApply = PendingApply{
            *_appliedProfile,
            tr(", renewed at %1")
                .arg(_context.clock().toLocalTime().toString(QStringLiteral("HH:mm")))};
}

void ProfileWriter::applyPending() {
    // Taken out before the write, so one queued apply serves one arrival of credentials and a
    // later arrival does not repeat it.
    if (const std::optional<PendingApply> pending = std::exchange(_pendingApply, std::nullopt))
        applyTo(pending->profile, pending->outcomeNote);
}

void ProfileWriter::apply() {
    // Credentials that arrive are applied at once, so only the user's own apply can be late.
    const std::optional<Credentials> &credentials = _credentials.current();
    if (credentials && hasExpired(_context.clock(), credentials->Expiration)) {
        refuse(tr("These credentials have expired: Renew to get new ones"));
        emit refusedAsExpired();
        return;
    }
    applyTo(_profileField, {});
}

void ProfileWriter::replaceLongTermKeys() {
    // The held write is taken out first, which empties the question and makes a second answer do
    // nothing. The credentials written are those current at the answer, not those the question was
    // raised for.
    if (const std::optional<HeldApply> held = std::exchange(_held, std::nullopt)) {
        emit replaceQuestionChanged();
        applyTo(held->apply.profile, held->apply.outcomeNote, LongTermKeys::Replace);
    }
}

void ProfileWriter::keepLongTermKeys() {
    if (!_held)
        return;
    setHeld(std::nullopt);
    setApplyOutcome(tr("Not saved: the long-term keys stay"), true);
}

void ProfileWriter::applyTo(const QString &profile, const QString &outcomeNote,
                            LongTermKeys longTermKeys) {
    const std::optional<Credentials> &credentials = _credentials.current();
    if (!credentials)
        return;
    // An outcome belongs to one attempt: an old "Saved" must not stand beside a new failure.
    setApplyOutcome({});
    setHeld(std::nullopt);
    // Called at most once, from the file's worker thread, while another program writes; by
    // then this object may be gone, so the note travels through the application object and
    // is dropped on the main thread if so.
    const auto onWaitingForLock = [self = QPointer<ProfileWriter>(this)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->setApplyOutcome(tr("Waiting for another program to finish writing the "
                                             "credentials file\u2026"));
            },
            Qt::QueuedConnection);
    };
    whenFinished(
        this, _context.credentialsFile.apply(profile, *credentials, onWaitingForLock, longTermKeys),
        [this, profile, outcomeNote](const QFuture<ApplyOutcome> &applied) {
            try {
                const ApplyOutcome &outcome = applied.result();
                // The outcome carries the file's bytes, so no second read is needed; leaving out
                // the fault argument clears an earlier fault.
                setFileText(textOfUtf8(outcome.bytes));
                // Set on success alone, so renewals go on following the last profile that was
                // written, not one that failed.
                _appliedProfile = profile;
                setApplyOutcome(tr("Saved profile [%1] to %2").arg(profile, outcome.path) +
                                outcomeNote);
                emit this->applied(profile);
            } catch (const LongTermKeysError &error) {
                // Caught ahead of the general case, as this is a question and not yet a failure.
                // Profile and note are kept so that the same write can go ahead later.
                setHeld(HeldApply{{profile, outcomeNote},
                                  tr("Replace the long-term keys \u2026%1 in '%2'?")
                                      .arg(error.keyEnding(), error.profile())});
            } catch (...) {
                refuse(tr("Not saved: %1")
                           .arg(failureText(std::current_exception(), FailedAt::CredentialsFile)));
            }
        });
}

QString ProfileWriter::fileText() const {
    // Masked on each call; _fileText itself keeps the secrets, so toggling needs no new read.
    return _showSecrets ? _fileText : maskSecrets(_fileText);
}

void ProfileWriter::setShowSecrets(bool show) {
    if (_showSecrets == show)
        return;
    _showSecrets = show;
    emit fileTextChanged();
}

void ProfileWriter::setProfileField(const QString &text) {
    if (_profileField == text)
        return;
    _profileField = text;
    emit profileFieldChanged();
}

void ProfileWriter::setFileText(const QString &text, const QString &fault) {
    _fileText = text;
    _fileFault = fault;
    emit fileTextChanged();
}

const QString &ProfileWriter::replaceQuestion() const {
    // The method returns a reference, so the empty text must outlive the call.
    static const QString none;
    return _held ? _held->question : none;
}

void ProfileWriter::setHeld(std::optional<HeldApply> held) {
    if (!_held && !held)
        return;
    _held = std::move(held);
    emit replaceQuestionChanged();
}

void ProfileWriter::setApplyOutcome(const QString &text, bool failed) {
    if (_applyOutcome == text && _applyFailed == failed)
        return;
    _applyOutcome = text;
    _applyFailed = failed;
    emit applyOutcomeChanged();
}
