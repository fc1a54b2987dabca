/*
 * Runs a program with a role's credentials, handed over in one of three ways. Inside another exec
 * for the same role the inherited endpoint is reused without a sign-in; with keysInEnvironment the
 * keys go into the variables; otherwise a local endpoint serves them and renews them while the
 * program runs. The program is looked up before anything else, then come the sign-in, the choice
 * of app and role, and the credentials from cache or road. The endpoint answers from the event
 * loop that runProgram keeps running, so what it uses must live until that call returns.
 */
#include "cli/exec/exec_command.h"

#include "cli/cache_key.h"
#include "cli/command_sign_in.h"
#include "cli/exec/child_process.h"
#include "cli/exec/credentials_endpoint.h"
#include "cli/exec/exec_environment.h"
#include "cli/exit_status.h"
#include "cli/result_output.h"
#include "core/async/completion.h"
#include "core/async/when_finished.h"
#include "core/aws/files/config_without_credentials.h"
#include "core/aws/files/credentials_file_location.h"
#include "core/diagnostics/console_line.h"
#include "core/fs/durable_file.h"
#include "core/fs/private_runtime_folder.h"
#include "core/fs/regular_file.h"
#include "core/road/cached_credentials.h"
#include "core/road/credentials_cache.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Both users of the cache key build it through this, so a renewal stores its result under the key
// firstCredentials looks up. The key takes app and role as given on the command line, not as
// chosen later.
CredentialsCommand asCredentialsCommand(const ExecCommand &command) {
    CredentialsCommand credentials;
    credentials.app = command.app;
    credentials.role = command.role;
    credentials.durationSeconds = command.durationSeconds;
    return credentials;
}

std::optional<CredentialsCache> cacheIfUsable() {
    try {
        return CredentialsCache::ofThisUser();
    } catch (const PrivateFolderError &) {
        return std::nullopt; // the credentials command says why; exec works on without it
    }
}

// New credentials for the endpoint, as the credentials command gets them but without its
// cache, whose entries may be the very ones that need renewing; the answer is kept there.
class Renewal : public QObject {
public:
    // The context is kept by reference and must outlive this object; app and role are copies of
    // their own.
    Renewal(const CommandContext &context, App app, AwsRole role, const ExecCommand &command)
        : _context(context), _app(std::move(app)), _role(std::move(role)),
          _duration(command.durationSeconds),
          _cacheKey(credentialsCacheKey(asCredentialsCommand(command))) {}

    // Chains sign-in, road and credentials through futures, because it is called from the event
    // loop that also serves the endpoint and must not block it. Failure at either stage goes into
    // the one completion, whose future the endpoint waits on.
    QFuture<Credentials> operator()() {
        auto completion =
            Completion<Credentials>::make(Error(QStringLiteral("the renewal was abandoned")));
        whenFinished(this, _context.signIn->signInLater(),
                     [this, completion](const QFuture<Authorization> &signIn) {
                         try {
                             // The road is a member because it must outlive this callback while
                             // its credentials are being fetched. Replacing the previous one
                             // relies on renewals not overlapping, which the endpoint's _renewing
                             // flag ensures.
                             _road = std::make_unique<RoleRoad>(*_context.network,
                                                                _context.settings, signIn.result(),
                                                                _context.signIn->renewal());
                         } catch (...) {
                             // signIn.result() rethrows a failed sign-in, and passing the
                             // exception on unchanged lets renewalFailure tell a sign-in failure
                             // from the others.
                             completion->fail(std::current_exception());
                             return;
                         }
                         whenFinished(this, _road->credentials(_app, _role, _duration),
                                      [this, completion](const QFuture<Credentials> &renewed) {
                                          try {
                                              // result() throws for failed credentials before keep
                                              // is reached, so a failure is not stored.
                                              keep(renewed.result());
                                              completion->succeed(renewed.result());
                                          } catch (...) {
                                              completion->fail(std::current_exception());
                                          }
                                      });
                     });
        return completion->future();
    }

private:
    void keep(const Credentials &credentials) const {
        if (const std::optional<CredentialsCache> cache = cacheIfUsable())
            cache->store(_cacheKey, credentials);
    }

    const CommandContext &_context;
    App _app;
    AwsRole _role;
    std::optional<qint64> _duration;
    std::string _cacheKey;
    std::unique_ptr<RoleRoad> _road;
};

// Credentials with more than the endpoint's renewal time left: from the cache, else fresh.
Credentials firstCredentials(const CommandContext &context, RoleRoad &road, const App &app,
                             const AwsRole &role, const ExecCommand &command) {
    const std::string key = credentialsCacheKey(asCredentialsCommand(command));
    const std::optional<CredentialsCache> cache = cacheIfUsable();
    if (cache) {
        // Asks the cache as of a later moment, so that an entry the endpoint would soon renew does
        // not count as found. The cache's own margin is taken off the shift so that the two
        // together come to renewalSeconds: with a margin of 300 seconds, the time would be moved
        // by 900 - 300 = 600.
        const QDateTime renewalTime =
            context.now().addSecs(CredentialsEndpoint::renewalSeconds - cacheMarginSeconds);
        if (const std::optional<Credentials> cached = cache->find(key, renewalTime))
            return *cached;
    }
    const Credentials credentials = roadCredentials(road, app, role, command.durationSeconds);
    if (cache)
        cache->store(key, credentials);
    return credentials;
}

// The AWS files CMD reads in place of the user's, private to this run and removed with it.
class StandInFiles {
public:
    // Makes the folder first, then reads the user's config, then writes both files. Each failure
    // handled here becomes a CommandFailure, which is what runExec promises for trouble before the
    // program starts.
    explicit StandInFiles(const QProcessEnvironment &environment) {
        try {
            // The X's are replaced with random characters. The folder is optional so that it can
            // be made inside the try, as privateRuntimeFolder may throw.
            _folder.emplace(privateRuntimeFolder() + QStringLiteral("/exec-XXXXXX"));
        } catch (const PrivateFolderError &error) {
            fail(error.message());
        }
        // QTemporaryDir reports a folder it could not make through isValid and not by throwing.
        if (!_folder->isValid())
            fail(QStringLiteral("cannot make a folder in %1: %2")
                     .arg(privateRuntimeFolder(), _folder->errorString()));
        // Stays empty when there is no config path or the read gives no value, and an empty config
        // file is then written. The read is limited to 16 MiB.
        QByteArray config;
        const QString userConfig = configFilePath(environment);
        try {
            if (!userConfig.isEmpty())
                config = configWithoutDefaultCredentials(
                    readRegularFile(userConfig, 16 * 1024 * 1024).value_or(QByteArray()));
        } catch (const FileError &error) {
            fail(QStringLiteral("cannot use the AWS config file %1: %2")
                     .arg(userConfig, error.message()));
        }
        write(credentialsFile(), {});
        write(configFile(), config);
    }
    QString credentialsFile() const { return _folder->filePath(QStringLiteral("credentials")); }
    QString configFile() const { return _folder->filePath(QStringLiteral("config")); }

private:
    [[noreturn]] static void fail(const QString &reason) {
        throw CommandFailure(ExitStatus::OtherFailure, reason);
    }
    static void write(const QString &path, const QByteArray &text) {
        try {
            writeFileWhole(path, text, Replacing::PrivateFile);
        } catch (const FileError &error) {
            fail(error.message());
        }
    }

    std::optional<QTemporaryDir> _folder;
};

int runWithEnvironment(const ProgramLookup &program, const ExecCommand &command,
                       const QProcessEnvironment &environment) {
    // The first argument is the program's name as typed, while program.path is the file that was
    // found, as when a shell starts it.
    QByteArrayList arguments;
    for (const QString &argument : command.program)
        arguments.append(QFile::encodeName(argument));
    releaseStandardOutput();
    QString reason;
    const int status = runProgram(program.path, arguments, environmentLines(environment), reason);
    // Only a failed start sets reason, so a program that itself exits with 126 gets no message
    // here.
    if (!reason.isEmpty())
        printLine(QStringLiteral("cannot run %1: %2").arg(command.program.first(), reason));
    return status;
}

} // namespace

// command.program must hold at least the program's name, since first() is taken from it unchecked.
// A program that is not found returns 127 or 126, as a shell does, and does not throw.
int runExec(const ExecCommand &command, const CommandContext &context) {
    const QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    // A mistyped command costs no sign-in.
    const ProgramLookup program =
        findProgram(QFile::encodeName(command.program.first()), qgetenv("PATH"));
    if (program.failureStatus != 0) {
        printLine(QStringLiteral("cannot run %1: %2").arg(command.program.first(), program.reason));
        return program.failureStatus;
    }
    // The outer exec's endpoint already serves this role and goes on renewing, so its variables
    // pass through untouched and only the region may change. A request for keys in the environment
    // skips this, as the endpoint's variables do not hold them.
    if (!command.keysInEnvironment && servesRole(user, command.app, command.role)) {
        QProcessEnvironment environment = user;
        if (!command.region.isEmpty()) {
            environment.insert(QStringLiteral("AWS_REGION"), command.region);
            environment.insert(QStringLiteral("AWS_DEFAULT_REGION"), command.region);
        }
        return runWithEnvironment(program, command, environment);
    }

    RoleRoad road = signedInRoad(context);
    // From here on the chosen app and role count, which are full objects and not the text of the
    // command line.
    const auto [app, role] = chosenAppAndRole(road, command.app, command.role);
    const Credentials credentials = firstCredentials(context, road, app, role, command);
    QProcessEnvironment environment =
        execEnvironment(user, ExecRole{role.roleArn(), app.name(), app.id()}, command.region);
    if (command.keysInEnvironment) {
        addCredentials(environment, credentials);
        return runWithEnvironment(program, command, environment);
    }

    // The order of these three matters, as they are destroyed in reverse: the endpoint goes before
    // the renewal its lambda refers to, and the files go last. Being locals, they last until the
    // program has ended.
    const StandInFiles files(user);
    Renewal renewal(context, app, role, command);
    CredentialsEndpoint endpoint(
        credentials, [&renewal] { return renewal(); }, context.now);
    if (!endpoint.listen())
        throw CommandFailure(ExitStatus::OtherFailure,
                             QStringLiteral("cannot serve the credentials on 127.0.0.1: %1")
                                 .arg(endpoint.errorString()));
    // Must follow listen, because the URL contains the port the system picked.
    pointAtEndpoint(environment, endpoint.url(), endpoint.token(), files.credentialsFile(),
                    files.configFile());
    return runWithEnvironment(program, command, environment);
}
