/*
 * Asks other AWS tools how they read given credentials or config files, so that tests can compare
 * the answers. Each call runs Python, Node or the aws command as a child process in an environment
 * cut off from the developer's own AWS settings. The script-based readers print one JSON object
 * keyed by file path; if the child fails, they mark the current test as failed and return an empty
 * object.
 */
#include "aws_readers.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With "-c" the first argument is "-c" itself, so the paths start at index 1. A file that cannot
// be parsed yields its error's type under its own path, and the other files are still read.
constexpr auto botocoreScript = R"(
import json, sys
import botocore.configloader as loader
result = {}
for path in sys.argv[1:]:
    try:
        result[path] = loader.raw_config_parse(path)
    except Exception as error:
        result[path] = {"error": type(error).__name__}
print(json.dumps(result))
)";

// raw_config_parse as botocore calls it, and the same parser again for what it does not tell:
// the [DEFAULT] keys and the line a refusal names.
constexpr auto readingsScript = R"(
import configparser, json, sys
import botocore.configloader as loader
result = {}
for path in sys.argv[1:]:
    try:
        sections = loader.raw_config_parse(path, parse_subsections=False)
        parser = configparser.RawConfigParser()
        parser.read([path])
        result[path] = {"sections": sections, "defaults": dict(parser.defaults())}
    except Exception:
        try:
            configparser.RawConfigParser().read([path])
            result[path] = {"error": "botocore only"}
        except Exception as error:
            line = getattr(error, "lineno", None) or error.errors[0][0]
            result[path] = {"error": type(error).__name__, "line": line}
print(json.dumps(result))
)";

// Under "node -e" the first path is at index 1, as there is no script file in the list. Only the
// credentials part is kept, and ignoreCache makes each load read the disk.
constexpr auto javascriptSdkScript = R"(
const { loadSharedConfigFiles } = require("@smithy/shared-ini-file-loader");
(async () => {
    const result = {};
    for (const path of process.argv.slice(1))
        result[path] = (await loadSharedConfigFiles({
            filepath: path, configFilepath: process.env.AWS_CONFIG_FILE, ignoreCache: true,
        })).credentialsFile;
    console.log(JSON.stringify(result));
})();
)";

// The config files as a botocore session loads them, with each credential_process split as
// botocore splits it to run it.
constexpr auto configScript = R"(
import json, os, shlex, sys
import botocore.session
result = {}
for path in sys.argv[1:]:
    os.environ["AWS_CONFIG_FILE"] = path
    try:
        config = botocore.session.Session().full_config
        for profile in config["profiles"].values():
            if "credential_process" in profile:
                profile["credential_process words"] = shlex.split(profile["credential_process"])
        result[path] = config
    except Exception as error:
        result[path] = {"error": type(error).__name__}
print(json.dumps(result))
)";

// Starts from the system environment so that PATH still finds the tools, then removes what could
// override the files under test.
QProcessEnvironment toolEnvironment(const QString &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN",
                             "AWS_PROFILE", "AWS_DEFAULT_PROFILE", "AWS_SHARED_CREDENTIALS_FILE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("AWS_EC2_METADATA_DISABLED"), QStringLiteral("true"));
    // Default files under ~/.aws are now looked up in an empty directory. By default Python's
    // per-user packages are also found through HOME, so botocore must be installed elsewhere.
    environment.insert(QStringLiteral("HOME"), home);
    // This file does not exist in the fresh directory, so no config settings mix in. The config
    // script replaces the variable for each path.
    environment.insert(QStringLiteral("AWS_CONFIG_FILE"), home + QStringLiteral("/no-config"));
    return environment;
}

// The exit code is -1 if the program cannot start, crashes or takes over a minute. Output is
// returned even after a non-zero exit, so callers must check the code first.
QByteArray run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment, int *exitCode) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        // Waits for the killed child to end before the QProcess is destroyed.
        process.waitForFinished();
        *exitCode = -1;
        return {};
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QJsonObject runPython(const char *script, const QStringList &paths) {
    // The directory is deleted when this object goes out of scope, which is after the child has
    // ended.
    QTemporaryDir home;
    int exitCode = 0;
    const QByteArray output =
        run(QStringLiteral("python3"),
            QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + paths,
            toolEnvironment(home.path()), &exitCode);
    if (exitCode != 0) {
        // This records the failure but does not leave the test function; the caller goes on with
        // the empty object.
        QTest::qFail("botocore did not run", __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

} // namespace

QJsonObject botocoreSections(const QStringList &paths) {
    return runPython(botocoreScript, paths);
}

// An entry holds either "sections" and "defaults", or "error". The error is "botocore only" when
// the plain parser accepts the file, and otherwise comes with the line number.
QJsonObject botocoreReadings(const QStringList &paths) {
    return runPython(readingsScript, paths);
}

QJsonObject javascriptSdkSections(const QStringList &paths) {
    QTemporaryDir home;
    QProcessEnvironment environment = toolEnvironment(home.path());
    // A script given on the command line has no directory of its own to resolve modules from, so
    // NODE_PATH points to the copy in the source tree.
    environment.insert(QStringLiteral("NODE_PATH"),
                       QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/support/js/node_modules"));
    int exitCode = 0;
    const QByteArray output =
        run(QStringLiteral("node"),
            QStringList{QStringLiteral("-e"), QString::fromUtf8(javascriptSdkScript)} + paths,
            environment, &exitCode);
    if (exitCode != 0) {
        QTest::qFail("the JavaScript SDK did not run", __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

QJsonObject botocoreConfigs(const QStringList &paths) {
    return runPython(configScript, paths);
}

QString awsConfigureGet(const QString &path, const QString &key, const QString &profile) {
    QTemporaryDir home;
    QProcessEnvironment environment = toolEnvironment(home.path());
    // Set after toolEnvironment, which removes this variable.
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), path);
    int exitCode = 0;
    const QByteArray output = run(QStringLiteral("aws"),
                                  {QStringLiteral("configure"), QStringLiteral("get"), key,
                                   QStringLiteral("--profile"), profile},
                                  environment, &exitCode);
    // A failed command gives a null string without failing the test, whether the key is unset or
    // the tool is missing. Trimming drops the final newline, and also any blanks around the value.
    return exitCode == 0 ? QString::fromUtf8(output).trimmed() : QString();
}
