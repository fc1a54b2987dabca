/*
 * Offers to write config profiles for the listed roles in two steps. ask does a dry run of
 * syncConfigProfiles and keeps the names and the question; confirm runs the same sync for real on
 * the thread pool and leaves an outcome line. Both build their request from the roles last given
 * to setRoles, and canConfirm, which rests on _names and _writing, links the two steps.
 */
#include "gui/screens/role_list/profiles_offer.h"

#include "core/async/run_on_pool.h"
#include "core/async/when_finished.h"
#include "core/aws/files/config_profiles.h"
#include "core/aws/files/credentials_file_location.h"
#include "core/aws/files/profile_names.h"

#include <QThreadPool>

namespace {

QString configPath() {
    return configFilePath(QProcessEnvironment::systemEnvironment());
}

ProfilesRequest requestFor(const QList<WantedProfile> &wanted, const QString &appId, bool dryRun) {
    return {wanted, {appId}, false, dryRun};
}

} // namespace

ProfilesOffer::ProfilesOffer(App app, QHash<QString, QString> accountNames, QObject *parent)
    : QObject(parent), _app(std::move(app)), _accountNames(std::move(accountNames)) {}

void ProfilesOffer::setRoles(QList<AwsRole> roles) {
    _roles = std::move(roles);
}

QList<WantedProfile> ProfilesOffer::wanted() const {
    QList<WantedProfile> profiles =
        profilesOfRoles(frontProgram(), _app, _roles, defaultProfileNameTemplate(), _accountNames);
    profiles.removeIf([](const WantedProfile &profile) { return profile.name.isEmpty(); });
    return profiles;
}

void ProfilesOffer::ask() {
    // Cleared before the dry run, so that an error leaves no names and canConfirm stays false.
    _names.clear();
    _outcome.clear();
    const QString path = configPath();
    try {
        const ProfilesBlockUpdate update =
            syncConfigProfiles(path, requestFor(wanted(), _app.id(), true));
        // Two profiles to add and one to rewrite give three names; an empty list means the file
        // already matches.
        _names = update.added + update.changed;
        QString skipped;
        // Each skipped profile starts its own line, so the text can follow either question below.
        for (const SkippedProfile &profile : update.skipped)
            skipped += tr("\nSkipped %1: %2").arg(profile.name, profile.reason);
        _question = _names.isEmpty()
                        ? tr("The profiles of these roles in %1 are up to date.").arg(path)
                        : tr("Add these profiles to %1?").arg(path);
        _question += skipped;
    } catch (const Error &error) {
        _question = tr("No profiles can be added: %1").arg(error.message());
    }
    emit changed();
}

void ProfilesOffer::confirm() {
    if (!canConfirm())
        return;
    // Set before the write starts, so a second confirm returns at the check above until the
    // continuation resets it.
    _writing = true;
    emit changed();
    const QString path = configPath();
    // The pool's task gets its own copies of the path and the request and never touches this
    // object, which may be destroyed while the write runs.
    const ProfilesRequest request = requestFor(wanted(), _app.id(), false);
    // Off the window's thread: another program may hold the file's lock for a while.
    whenFinished(this,
                 runOnPool<ProfilesBlockUpdate>(
                     *QThreadPool::globalInstance(),
                     [path, request] { return syncConfigProfiles(path, request); }),
                 [this, path](const QFuture<ProfilesBlockUpdate> &future) {
                     _writing = false;
                     try {
                         // result() rethrows what the task threw, so a failed write ends in the
                         // catch below.
                         const ProfilesBlockUpdate update = future.result();
                         _outcome =
                             tr("Written to %1: %2")
                                 .arg(path,
                                      (update.added + update.changed).join(QStringLiteral(", ")));
                     } catch (const Error &error) {
                         _outcome = tr("Not written: %1").arg(error.message());
                     }
                     // After success and failure alike, ask has to run again before another
                     // confirm can write.
                     _names.clear();
                     _question.clear();
                     emit changed();
                 });
}
