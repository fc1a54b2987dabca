/*
 * Drives the Credentials screen's state objects without a window, from fetching credentials
 * through writing a profile, copying and opening the console to renewing. The devportal and
 * moto_server run as processes for the whole class, while an HttpStandIn takes the place of either
 * peer where a test needs a fixed, held back or failing answer. Helpers open the screen by one of
 * three roads, and the tests then wait on its properties and compare them with the credentials
 * file on disk. The program finds STS, the federation endpoint and the credentials file through
 * environment variables, which init() and cleanup() set back around each test. Time runs through a
 * clock the tests can move.
 */
#include "core/settings/recent_roles.h"
#include "gui/kept_fresh_profiles.h"
#include "gui/quillmere_app.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/credentials/duration_field.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "support/closed_loopback_port.h"
#include "support/fake_sign_in.h"
#include "support/http_stand_in.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/sts_answers.h"
#include "support/test_ca.h"
#include "support/test_files.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// App, role and provider have to be what the devportal offers: openFromRoleList() opens row 0, and
// applyRemembersTheRole() expects exactly these three to be remembered.
const QString devApp = QStringLiteral("0oa1dev7k2");
// Handed to the devportal when it starts and sent again in the token exchange, so the two places
// have to agree.
const QString clientSecret = QStringLiteral("screens-test-secret");
const QString developerRole = QStringLiteral("arn:aws:iam::123456789012:role/Developer");
const QString portalProvider = QStringLiteral("arn:aws:iam::123456789012:saml-provider/Portal");

// Delivers the deletions that deleteLater() has queued, at once and without a turn of the event
// loop. Other posted events stay in the queue.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The Credentials screen against the devportal and moto_server (the whole road from the
// role list), and against a stand-in portal for what happens before and without an assertion.
class CredentialsScreenTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    // The home folder for the whole class, so that nothing reads or writes the real one.
    QTemporaryDir _home;
    // Both processes start in initTestCase() and stop in cleanupTestCase(); the tests share them
    // and whatever they keep between requests.
    PeerProcess _moto;
    PeerProcess _devportal;
    QUrl _devportalUrl;
    // The bearer token of the one sign-in made in initTestCase(). Tests also look for it in
    // failure texts and stored files, where it must not appear.
    QString _token;
    // A new folder per test for the credentials file, the recent roles and the browser's traces,
    // so no test finds what another wrote.
    std::unique_ptr<QTemporaryDir> _files;
    // Declared before _app so that it is destroyed after it, because the app is built with its
    // factory. init() does not clear it, and renewAfterTheTokenExpired() counts its calls from 0,
    // so a sign-in begun by another test would shift those indexes.
    FakeSignIns _signIns;
    std::unique_ptr<QuillmereApp> _app;
    // Kept as bytes because init() puts it into the environment before each test.
    QByteArray _motoUrl;
    // The screens' clock when valid, else the real one. It runs on from where it was set, so
    // that the screens' own timers meet the times they wait for.
    QDateTime _now;
    // Counts from the last setNow() and is read only while _now is valid.
    QElapsedTimer _sinceNow;

    // An invalid time gives the screens the real clock back. The screens are not told of a jump,
    // so a test that moves the time calls refreshCountdown() or refresh() afterwards, or waits for
    // a timer.
    void setNow(const QDateTime &now) {
        _now = now;
        _sinceNow.start();
    }

    QString credentialsPath() const { return _files->filePath(QStringLiteral("credentials")); }
    // In a folder of its own below _files, which exists only once a role has been stored.
    // unreadableOnApply() relies on that when it expects the credentials entry to be alone.
    QString recentRolesPath() const {
        return _files->filePath(QStringLiteral("state/recent.json"));
    }
    Navigator &navigator() { return _app->context().navigator; }
    RecentRoles &recentRoles() { return _app->context().recentRoles; }

    // Builds the program against the given portal, replacing one that is already running. The
    // recent roles and the clock are swapped before the navigator starts, so no screen works with
    // the user's own list or the real time.
    void startApp(const QUrl &portalUrl) {
        Settings settings;
        settings.portalUrl = portalUrl;
        settings.caCertificates = _ca.caCertificates();
        // openConsole() looks for this region in the address of the console page.
        settings.stsRegion = QStringLiteral("us-east-1");
        _app = std::make_unique<QuillmereApp>(_signIns.factory(), settings);
        _app->context().recentRoles = RecentRoles(recentRolesPath());
        // With _now at 12:00:00 and two seconds gone since setNow(), the screens read 12:00:02.
        _app->context().clock = [this] {
            return _now.isValid() ? _now.addMSecs(_sinceNow.elapsed())
                                  : QDateTime::currentDateTimeUtc();
        };
        navigator().start();
    }

    // A form POST to the devportal, redirects not followed; the reply is left to the caller.
    QNetworkReply *post(QNetworkAccessManager &network, const QString &path,
                        const QUrlQuery &form) {
        QNetworkRequest request(_devportalUrl.resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The code of the sign-in is in the Location header of the redirect itself, and that leads
        // to a scheme which QNetworkAccessManager cannot fetch.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // The test CA is added to the usual ones, since the devportal's certificate is signed by
        // it. The program is given the same CA through its settings.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(_ca.caCertificates());
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        // A timeout is only a warning here. The unfinished reply has no Location header and no
        // body, so the sign-in ends with an empty token and initTestCase() stops there.
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20'000))
            qWarning("the devportal did not answer %s", qPrintable(path));
        return reply;
    }

    // Signs in as demo the way a browser and the program would, for a bearer token.
    QString signInToDevportal() {
        // Parent of both replies, which are freed with it when this function returns.
        QNetworkAccessManager network;
        QUrlQuery authorize;
        for (const auto &[name, value] :
             {std::pair{"response_type", "code"},
              std::pair{"client_id", "QuillmereDevportalClient000001"},
              std::pair{"redirect_uri", "com.example.quillmere://callback"},
              std::pair{"username", "demo"}, std::pair{"password", "demo"}})
            authorize.addQueryItem(name, value);
        QNetworkReply *redirect = post(network, "/oauth/authorize", authorize);
        // The redirect is never followed, only read: its query carries the one-time code.
        const QUrl location(QString::fromUtf8(redirect->rawHeader("Location")));
        const QString code = QUrlQuery(location).queryItemValue("code");
        // A refused sign-in has no code, and the caller takes an empty token for failure.
        if (code.isEmpty())
            return {};
        // OAuth wants the client and the redirect address of the first request repeated when the
        // code is exchanged.
        QUrlQuery exchange;
        exchange.addQueryItem("client_id", "QuillmereDevportalClient000001");
        exchange.addQueryItem("client_secret", clientSecret);
        exchange.addQueryItem("redirect_uri", "com.example.quillmere://callback");
        exchange.addQueryItem("grant_type", "authorization_code");
        exchange.addQueryItem("code", code);
        QNetworkReply *token = post(network, "/oauth/token", exchange);
        // An answer that is not JSON, or has no such field, gives an empty string as well.
        return QJsonDocument::fromJson(token->readAll())["access_token"].toString();
    }

    // The screen opened from the role list over the devportal, with its work finished.
    AwsAssumeRolePageState *openFromRoleList(const QString &duration) {
        startApp(_devportalUrl);
        auto *roles = new AwsRoleListPageState(
            _app->context(), Authorization(_token),
            App(devApp, "AWS Development", std::nullopt, QStringLiteral("aws-console")));
        navigator().reset(roles);
        settle();
        // A list that never finished loading and one without rows both give nullptr, which callers
        // check before going on.
        if (!QTest::qWaitFor([roles] { return !roles->isLoading(); }, 20'000) ||
            roles->rows()->rowCount() == 0)
            return nullptr;
        // Set before open(), because the screen opened from the row takes its duration from this
        // field. An empty text asks for none, as refusedProfileName() shows.
        roles->setDurationField(duration);
        roles->open(0);
        // The new screen is the last on the stack. The cast gives nullptr if another kind of
        // screen came up.
        return qobject_cast<AwsAssumeRolePageState *>(navigator().screens().constLast());
    }

    // Needs an app already started, usually on a portal that answers 404. The app id shows up in
    // the path that noAssertion() compares.
    AwsAssumeRolePageState *openWithoutAssertion() {
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization("token"),
            App("0oa1", "Console", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::123456789012:role/Dev",
                    "arn:aws:iam::123456789012:saml-provider/P"),
            900);
        navigator().reset(state);
        settle();
        return state;
    }

    // The screen for the devportal's Developer role, its credentials arrived (or failed).
    AwsAssumeRolePageState *openDeveloper(std::optional<QString> applyToProfile = std::nullopt) {
        // An app that is already running is kept, so a test can choose another portal beforehand
        // or open a second screen with the same recent roles.
        if (!_app)
            startApp(_devportalUrl);
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization(_token),
            App(devApp, "AWS Development", std::nullopt, QStringLiteral("aws-console")),
            AwsRole(developerRole, portalProvider), 900, std::move(applyToProfile));
        navigator().reset(state);
        settle();
        // The fetch also ends when it fails, so callers that need credentials still check
        // hasCredentials().
        if (!QTest::qWaitFor([state] { return !state->credentials()->isFetching(); }, 30'000))
            qWarning("the credentials never came");
        return state;
    }

    // BROWSER: a script that records the URL it is given and, unless told to stand idle,
    // follows it to the page behind, which it keeps in page.html.
    void useBrowser(bool follows = true) {
        const QString script = _files->filePath(QStringLiteral("browser"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The address is written down before anything is fetched, so a test sees the call even if
        // the browser then stands idle. Calls are appended, one to a line.
        file.write("#!/bin/sh\necho \"$1\" >> '" + _files->filePath("browser-calls").toUtf8() +
                   "'\n");
        // Python gets the address, the CA file and the target file as its three arguments. It
        // follows redirects by itself and stores the last page; exec lets it take the shell's
        // place.
        if (follows)
            file.write("exec python3 -c 'import ssl, sys, urllib.request\n"
                       "context = ssl.create_default_context(cafile=sys.argv[2])\n"
                       "page = urllib.request.urlopen(sys.argv[1], context=context).read()\n"
                       "open(sys.argv[3], \"wb\").write(page)' \"$1\" '" +
                       _ca.caPath().toUtf8() + "' '" + _files->filePath("page.html").toUtf8() +
                       "'\n");
        // Closing writes out what is still buffered, before anyone can run the script.
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        qputenv("BROWSER", script.toUtf8());
        // The devportal also plays the federation endpoint. cleanup() takes the variable away
        // again.
        qputenv("AWS_ENDPOINT_URL_SIGNIN", _devportalUrl.toEncoded());
    }

    // Renews and waits until the renewal has ended.
    void renew(AwsAssumeRolePageState *state) {
        // The fetch has to be under way as soon as renew() returns. Without the check between
        // them, the wait could succeed before any renewal had begun.
        state->credentials()->renew();
        QVERIFY(state->credentials()->isFetching());
        QTRY_VERIFY_WITH_TIMEOUT(!state->credentials()->isFetching(), 30'000);
    }

    // Applies and waits until the outcome line has been set anew.
    void applyAs(AwsAssumeRolePageState *state, const QString &profile) {
        // apply() clears the old line at once and sets the new one later, refusals included. The
        // empty line in between is what keeps the wait from taking an earlier outcome for this
        // one. A profile with long-term keys raises a question instead of an outcome, so it cannot
        // go through here.
        state->file()->setProfileField(profile);
        state->file()->apply();
        QCOMPARE(state->file()->applyOutcome(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!state->file()->applyOutcome().isEmpty(), 20'000);
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_home.isValid());
        // Cleared before the peers start, as child processes inherit the environment.
        for (const char *name :
             {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "AWS_PROFILE",
              "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE", "AWS_CONFIG_FILE"})
            qunsetenv(name);
        qputenv("HOME", _home.path().toUtf8());
        // Keeps AWS libraries from looking for credentials at the EC2 metadata address.
        qputenv("AWS_EC2_METADATA_DISABLED", "true");

        _motoUrl = startMoto(_moto, &_ca).toEncoded();
        QVERIFY2(!_motoUrl.isEmpty(), qPrintable(_moto.errorText()));
        _devportalUrl = startDevportal(_devportal, clientSecret, &_ca);
        QVERIFY2(!_devportalUrl.isEmpty(), qPrintable(_devportal.errorText()));
        // Needs the devportal running, and serves all the tests that follow.
        _token = signInToDevportal();
        QVERIFY(!_token.isEmpty());
    }
    void cleanupTestCase() {
        _devportal.stop();
        _moto.stop();
    }

    void init() {
        _files = std::make_unique<QTemporaryDir>();
        QVERIFY(_files->isValid());
        // The folder is new, so the path names a file that does not exist until the test or the
        // program writes it.
        qputenv("AWS_SHARED_CREDENTIALS_FILE", credentialsPath().toUtf8());
        // Set before each test because several of them point STS at a server of their own.
        qputenv("AWS_ENDPOINT_URL_STS", _motoUrl);
        // A known text, so that noAssertion() can tell that a copy without credentials left the
        // clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("left from before"));
        setNow({});
    }
    // The app goes first and its queued deletions run next. The folder is removed last, when no
    // screen is left that works on files in it.
    void cleanup() {
        qunsetenv("AWS_ENDPOINT_URL_SIGNIN");
        _app.reset();
        settle();
        _files.reset();
    }

    // The portal has no assertion: the indicator ends, nothing to show, copy or write.
    void noAssertion_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no credentials file") << false;
        QTest::newRow("a credentials file") << true;
    }
    void noAssertion() {
        QFETCH(bool, fileExists);
        // Compared byte for byte at the end. In the other row the file must not even be created.
        const QByteArray before = "[other]\naws_access_key_id = A\n";
        if (fileExists)
            QVERIFY(writeFile(credentialsPath(), before));
        HttpStandIn portal;
        QVERIFY(portal.start(_ca));
        portal.setAnswer(404, R"({"error":"not_found"})");
        startApp(portal.baseUrl());
        AwsAssumeRolePageState *state = openWithoutAssertion();
        // Loading begins with the opening itself, so the wait below cannot end before the fetch
        // has started.
        QVERIFY(state->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        // One request and no more: the 404 is not tried again until Retry asks for it.
        QCOMPARE(portal.requests().size(), 1);
        QCOMPARE(portal.requests().first().url.path(),
                 QStringLiteral("/app/v1/my-apps/0oa1/saml-assertion"));
        // All four values stay empty, so no half-filled set of credentials is on screen.
        for (const QString &value :
             {state->credentials()->accessKeyId(), state->credentials()->secretAccessKey(),
              state->credentials()->sessionToken(), state->credentials()->expiration()})
            QCOMPARE(value, QString());
        // The file is read independently of the fetch, so it has a wait of its own. A missing file
        // shows as empty text.
        QTRY_COMPARE_WITH_TIMEOUT(state->file()->fileText(),
                                  QString::fromUtf8(fileExists ? before : ""), 20'000);

        // The line names the host without the port, which makes it the same on every run.
        QCOMPARE(state->failure(),
                 QStringLiteral("The portal at 127.0.0.1 answered with HTTP status 404"));
        QVERIFY(state->canRetry());
        // Copy has nothing to give and leaves the clipboard alone.
        QVERIFY(!state->credentials()->hasCredentials());
        state->copy(AwsAssumeRolePageState::Copyable::SessionToken);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left from before"));

        state->file()->setProfileField("dev");
        state->file()->apply();
        // Nothing is expected to happen, and that cannot be waited for, so the test gives a late
        // write 200 ms to show itself.
        QTest::qWait(200);
        QCOMPARE(state->file()->applyOutcome(), QString());
        QCOMPARE(QFile::exists(credentialsPath()), fileExists);
        QCOMPARE(readFile(credentialsPath()), fileExists ? before : QByteArray());

        // Retry asks the portal again.
        state->retry();
        // Retry takes the old failure away at once, so the failure awaited below is that of the
        // second request.
        QCOMPARE(state->failure(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(portal.requests().size(), 2, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->failure().isEmpty(), 20'000);
    }

    // The file is on screen while the portal still holds the assertion back.
    void fileShownBeforeTheNetworkAnswers() {
        // Windows line ends on purpose: the text on screen keeps them as they are on disk.
        const QByteArray before = "[other]\r\naws_access_key_id = A\r\n";
        QVERIFY(writeFile(credentialsPath(), before));
        HttpStandIn portal;
        QVERIFY(portal.start(_ca));
        portal.setAnswer(404, "{}");
        // Set before the app starts, so that its very first request is held.
        portal.setHolding(true);
        startApp(portal.baseUrl());
        AwsAssumeRolePageState *state = openWithoutAssertion();
        QTRY_COMPARE_WITH_TIMEOUT(state->file()->fileText(), QString::fromUtf8(before), 20'000);
        // The file was already on screen, and this shows the request has arrived and is still
        // unanswered.
        QTRY_COMPARE_WITH_TIMEOUT(portal.heldCount(), 1, 20'000);
        QVERIFY(state->isLoading());
        portal.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
    }

    // A portal that keeps the screen waiting: after a few seconds the wait is said with its
    // Cancel, which ends it with Retry on offer; Retry asks again.
    void slowPortalIsSaidAndCancelled() {
        HttpStandIn portal;
        QVERIFY(portal.start(_ca));
        portal.setAnswer(404, "{}");
        portal.setHolding(true);
        startApp(portal.baseUrl());
        AwsAssumeRolePageState *state = openWithoutAssertion();
        QTRY_COMPARE_WITH_TIMEOUT(portal.heldCount(), 1, 20'000);
        // A wait that has only just begun is not worth a line yet.
        QCOMPARE(state->waitingFor(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            state->waitingFor(),
            QStringLiteral("Waiting for the portal at 127.0.0.1 and AWS STS\u2026"), 6'000);
        // Takes effect before it returns: loading, waiting line and failure are checked without
        // turning the event loop.
        state->cancelWait();
        QVERIFY(!state->isLoading());
        QCOMPARE(state->waitingFor(), QString());
        QCOMPARE(state->failure(), QStringLiteral("Cancelled: no credentials were fetched"));
        QVERIFY(state->canRetry());
        // The aborted request's end changes nothing.
        portal.releaseHeld();
        // Time for the end of the cancelled request to arrive, which would show as a changed
        // failure text.
        QTest::qWait(200);
        QCOMPARE(state->failure(), QStringLiteral("Cancelled: no credentials were fetched"));

        state->retry();
        QVERIFY(state->isLoading());
        // Two requests in all, the cancelled one and the one Retry sent.
        QTRY_COMPARE_WITH_TIMEOUT(portal.requests().size(), 2, 20'000);
    }

    // The whole road: the indicator holds steady until STS has answered, then four values.
    void fullRun() {
        QVERIFY(writeFile(credentialsPath(), "[other]\naws_access_key_id = KEEP\n"));
        AwsAssumeRolePageState *state = openFromRoleList("900");
        QVERIFY(state);
        QCOMPARE(state->durationSeconds(), std::optional<qint64>(900));
        // Otherwise the text on screen would be masked and could not be compared with the file's
        // bytes further down.
        state->file()->setShowSecrets(true);
        QVERIFY(state->isLoading());
        // The one change allowed is from loading to done. A drop between the portal's answer and
        // that of STS would add two more.
        QSignalSpy loadingChanges(state, &ScreenState::isLoadingChanged);
        bool loadingWhenCredentialsCame = false;
        // Notes the state at the very moment the values arrive: they have to be in place before
        // the indicator goes off.
        connect(state->credentials(), &RoleCredentials::credentialsChanged, this,
                [&] { loadingWhenCredentialsCame = state->isLoading(); });
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 30'000);
        QCOMPARE(loadingChanges.size(), 1);
        QVERIFY(loadingWhenCredentialsCame);

        // The prefix marks a temporary access key; a long-term one starts with AKIA.
        QVERIFY2(state->credentials()->accessKeyId().startsWith("ASIA"),
                 qPrintable(state->credentials()->accessKeyId()));
        QVERIFY(!state->credentials()->secretAccessKey().isEmpty());
        QVERIFY(!state->credentials()->sessionToken().isEmpty());
        const QString expiration = state->credentials()->expiration();
        QVERIFY2(expiration.endsWith(u'Z'), qPrintable(expiration));
        const QDateTime expires = QDateTime::fromString(expiration, Qt::ISODateWithMs);
        QVERIFY2(expires.isValid(), qPrintable(expiration));
        // The request said 900 seconds, yet about 3600 are expected. The lower bound leaves 100
        // seconds for a slow run.
        const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(expires);
        // moto takes the lifetime from the assertion's SessionDuration (3600 for this app).
        QVERIFY2(lifetime > 3500 && lifetime <= 3600, qPrintable(QString::number(lifetime)));
        QCOMPARE(state->file()->fileText(), QStringLiteral("[other]\naws_access_key_id = KEEP\n"));

        // Copy puts the whole value on the clipboard, a secret marked as one.
        using Copyable = AwsAssumeRolePageState::Copyable;
        for (const auto &[field, value, hint] :
             {std::tuple{Copyable::AccessKeyId, state->credentials()->accessKeyId(), ""},
              std::tuple{Copyable::SecretAccessKey, state->credentials()->secretAccessKey(),
                         "secret"},
              std::tuple{Copyable::SessionToken, state->credentials()->sessionToken(), "secret"}}) {
            // An access key id is no secret and gets no hint. Reading a format that is not on the
            // clipboard gives empty bytes, which equal the empty hint in the table.
            state->copy(field);
            QCOMPARE(QGuiApplication::clipboard()->text(), value);
            QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
                     QByteArray(hint));
            // Names the field copied last, and falls back to -1 by itself after a while.
            QCOMPARE(state->justCopied(), int(field));
        }
        QTRY_COMPARE_WITH_TIMEOUT(state->justCopied(), -1, 5'000);

        // Apply twice: one [dev] section, the other profile kept, the screen showing the disk.
        const QByteArray section =
            "[dev]\naws_access_key_id = " + state->credentials()->accessKeyId().toUtf8() +
            "\naws_secret_access_key = " + state->credentials()->secretAccessKey().toUtf8() +
            "\naws_session_token = " + state->credentials()->sessionToken().toUtf8();
        // The second round finds [dev] already there, so a writer that appended would leave two
        // sections and fail the count.
        for (int round = 0; round < 2; ++round) {
            applyAs(state, "dev");
            QCOMPARE(state->file()->applyOutcome(),
                     QStringLiteral("Saved profile [dev] to %1").arg(credentialsPath()));
            const QByteArray onDisk = readFile(credentialsPath());
            QCOMPARE(onDisk.count("[dev]"), 1);
            QVERIFY2(onDisk.startsWith("[other]\naws_access_key_id = KEEP\n"), onDisk.constData());
            QVERIFY2(onDisk.contains(section), onDisk.constData());
            // The screen shows what is on disk after the write.
            QCOMPARE(state->file()->fileText(), QString::fromUtf8(onDisk));
        }
    }

    // While another program holds the file's lock, Apply says it waits, then writes.
    void applyWaitsForTheLock() {
        AwsAssumeRolePageState *state = openDeveloper();
        QVERIFY(state->credentials()->hasCredentials());
        // The lock is on a file beside the credentials, not on the credentials file itself.
        // flock() belongs to the opened file, so this handle holds back the program's own even
        // though both are in one process.
        const int lock = ::open(QFile::encodeName(credentialsPath() + ".lock").constData(),
                                O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        // Not through applyAs(), which would return at the waiting line as if that were the
        // outcome.
        state->file()->setProfileField("dev");
        state->file()->apply();
        QTRY_COMPARE_WITH_TIMEOUT(
            state->file()->applyOutcome(),
            QStringLiteral("Waiting for another program to finish writing the credentials file…"),
            8'000);
        // The lock is still held, so not even an empty file may have appeared.
        QVERIFY(!QFile::exists(credentialsPath()));
        ::close(lock);
        // Closing the only handle released the lock, and the write goes through without a second
        // Apply.
        QTRY_COMPARE_WITH_TIMEOUT(
            state->file()->applyOutcome(),
            QStringLiteral("Saved profile [dev] to %1").arg(credentialsPath()), 20'000);
    }

    // A profile name the file cannot hold: a line that says so, and the file untouched.
    void refusedProfileName_data() {
        QTest::addColumn<QString>("profile");
        QTest::newRow("empty") << "";
        // Written as it stands, this name would open a second section, [prod], in the file.
        QTest::newRow("line break") << "dev\n[prod]";
    }
    void refusedProfileName() {
        QFETCH(QString, profile);
        AwsAssumeRolePageState *state = openFromRoleList("");
        QVERIFY(state);
        // An empty field means no duration is asked for, which is not the same as zero.
        QCOMPARE(state->durationSeconds(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 30'000);
        QVERIFY(!state->credentials()->accessKeyId().isEmpty());
        // No duration asked for: the screen says what STS granted (the app's SessionDuration).
        QCOMPARE(state->appLine(), QStringLiteral("AWS Development · 1 h session"));
        // A save that works comes first, so that the later refusal has to turn applyFailed() from
        // false to true.
        applyAs(state, "first");
        QVERIFY(!state->file()->applyFailed());
        // Another program rewrites the file; the refusal shows it as it now is, and the line
        // says only why this attempt failed.
        const QByteArray after = "[rewritten]\naws_access_key_id = ELSEWHERE\n";
        QVERIFY(writeFile(credentialsPath(), after));
        applyAs(state, profile);
        QVERIFY2(state->file()->applyOutcome().startsWith("Not saved: "),
                 qPrintable(state->file()->applyOutcome()));
        QVERIFY(state->file()->applyFailed());
        // The refused name may hold a line break, but the line about it stays a single one.
        QVERIFY(!state->file()->applyOutcome().contains(u'\n'));
        QCOMPARE(readFile(credentialsPath()), after);
        // The screen drops what it showed after the first save and reads the rewritten file.
        QTRY_COMPARE_WITH_TIMEOUT(state->file()->fileText(), QString::fromUtf8(after), 20'000);
    }

    // A file that cannot be used is said on opening, with the file and its line, apart from
    // the line that says what Apply did.
    void unusableOnOpening_data() {
        QTest::addColumn<QByteArray>("setup"); // "folder", or the file's bytes
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("shown");
        // Bytes that cannot be decoded leave nothing to show, so the text stays empty and the
        // fault alone explains it.
        QTest::newRow("invalid UTF-8") << QByteArray("[other]\naws_access_key_id = \xff\xfe\n")
                                       << "is not valid UTF-8" << false;
        QTest::newRow("a folder in its place")
            << QByteArray("folder") << "not a regular file" << false;
        QTest::newRow("a section twice")
            << QByteArray("[dev]\nregion = x\n[dev]\n")
            << ": line 3 repeats the section [dev]; the AWS tools cannot read this file" << true;
    }
    void unusableOnOpening() {
        QFETCH(QByteArray, setup);
        QFETCH(QString, fault);
        QFETCH(bool, shown);
        const QByteArray &bytes = setup;
        // Only this row makes a folder; the others write their bytes as they are.
        if (setup == "folder")
            QVERIFY(QDir(_files->path()).mkdir("credentials"));
        else
            QVERIFY(writeFile(credentialsPath(), bytes));
        AwsAssumeRolePageState *state = openFromRoleList("900");
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 30'000);
        const QString said = state->file()->fileFault();
        QVERIFY2(said.startsWith(credentialsPath()) && said.contains(fault), qPrintable(said));
        QVERIFY(!said.contains(u'\n'));
        // Opening alone leaves the outcome line empty, so a fault of the file is not mistaken for
        // a failed Apply.
        QCOMPARE(state->file()->applyOutcome(), QString());
        QCOMPARE(state->file()->fileText(), shown ? QString::fromUtf8(bytes) : QString());
        // The rest needs a file that can be shown. unreadableOnApply() covers Apply on the other
        // two kinds.
        if (!shown)
            return;
        // Apply says what it did, and the fault stays until the file is fixed.
        applyAs(state, "dev");
        QVERIFY2(state->file()->applyOutcome().startsWith("Not saved: line 3"),
                 qPrintable(state->file()->applyOutcome()));
        QCOMPARE(readFile(credentialsPath()), bytes);
        // The refused Apply reads the file again and has to arrive at the same fault.
        QTRY_COMPARE(state->file()->fileFault(), said);
    }

    // Keys without a session token in the profile are replaced only after the user says so.
    void longTermKeysAskedFirst() {
        // An access key with no session token beside it is what makes these keys count as
        // long-term.
        const QByteArray longTerm = "[dev]\naws_access_key_id = AKIAIOSFODNN7WXYZ\n"
                                    "aws_secret_access_key = wJalrXUtnFEMI\n";
        QVERIFY(writeFile(credentialsPath(), longTerm));
        AwsAssumeRolePageState *state = openDeveloper();
        QVERIFY(state->credentials()->hasCredentials());
        ProfileWriter *file = state->file();
        // Only the last four characters of the key id are shown, enough to tell which keys are
        // meant.
        const QString question = QStringLiteral("Replace the long-term keys \u2026WXYZ in 'dev'?");

        // Not through applyAs(), since no outcome comes until the question is answered.
        file->setProfileField("dev");
        file->apply();
        QTRY_COMPARE_WITH_TIMEOUT(file->replaceQuestion(), question, 20'000);
        // Nothing is written while the question stands open.
        QCOMPARE(readFile(credentialsPath()), longTerm);
        file->keepLongTermKeys();
        QCOMPARE(file->replaceQuestion(), QString());
        QCOMPARE(file->applyOutcome(), QStringLiteral("Not saved: the long-term keys stay"));
        QVERIFY(file->applyFailed());
        QCOMPARE(readFile(credentialsPath()), longTerm);

        // Declining is not remembered: the same Apply asks again.
        file->apply();
        QTRY_COMPARE_WITH_TIMEOUT(file->replaceQuestion(), question, 20'000);
        file->replaceLongTermKeys();
        // The answer alone finishes the write, with no further call of apply().
        QTRY_VERIFY_WITH_TIMEOUT(file->applyOutcome().startsWith("Saved profile [dev]"), 20'000);
        QVERIFY(
            readFile(credentialsPath())
                .contains("aws_access_key_id = " + state->credentials()->accessKeyId().toUtf8()));
        // Now that they are temporary keys, the next Apply asks nothing.
        applyAs(state, "dev");
        QVERIFY(file->applyOutcome().startsWith("Saved profile [dev]"));
        QCOMPARE(file->replaceQuestion(), QString());
    }

    // The file goes bad after the screen has its credentials: Apply re-reads it, writes
    // nothing over it, and says why.
    void unreadableOnApply_data() {
        QTest::addColumn<bool>("directory");
        QTest::newRow("invalid UTF-8") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableOnApply() {
        QFETCH(bool, directory);
        // The file does not exist while the screen loads, so its later state can only be met by
        // the read that Apply does. The folder must hold one entry at the end, which a lock file
        // left behind would break too.
        AwsAssumeRolePageState *state = openFromRoleList("900");
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 30'000);
        QVERIFY(!state->credentials()->accessKeyId().isEmpty());

        const QByteArray before = "[other]\naws_access_key_id = \xff\xfe\n";
        if (directory)
            QVERIFY(QDir(_files->path()).mkdir("credentials"));
        else
            QVERIFY(writeFile(credentialsPath(), before));
        applyAs(state, "dev");
        QVERIFY2(state->file()->applyOutcome().startsWith("Not saved: "),
                 qPrintable(state->file()->applyOutcome()));
        if (directory)
            QVERIFY(QFileInfo(credentialsPath()).isDir());
        else
            QCOMPARE(readFile(credentialsPath()), before);
        // No temporary file left beside it either.
        QCOMPARE(QDir(_files->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"credentials"});
    }

    // Each way the road to credentials can fail: one line that says why, no secret in it,
    // nothing written, and Retry that goes the whole way again.
    void failureReasons_data() {
        // Chooses which of the two peers the local server replaces; the other one is the running
        // process.
        QTest::addColumn<QString>("failing"); // "portal" or "sts"
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("portal answers what is not JSON")
            << "portal" << 200 << QByteArray("<html>")
            << "The answer from the portal could not be read";
        QTest::newRow("STS refuses")
            << "sts" << 403
            << stsErrorAnswer("AccessDenied", "Not authorized to perform sts:Assume")
            << "AWS STS at 127.0.0.1 refused: HTTP 403 AccessDenied: Not authorized to perform "
               "sts:Assume";
        // Without an error in XML to quote, the reason stops at the status.
        QTest::newRow("STS answers no XML") << "sts" << 500 << QByteArray("<html><body>Internal")
                                            << "AWS STS at 127.0.0.1 refused: HTTP 500";
    }
    void failureReasons() {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, reason);
        const QByteArray before = "[other]\naws_access_key_id = KEEP\n";
        QVERIFY(writeFile(credentialsPath(), before));
        HttpStandIn fake;
        QVERIFY(fake.start(_ca));
        // Answers for whichever peer fails in this row, with the content type that peer would
        // send.
        fake.setAnswer(status, answer, failing == u"sts" ? "text/xml" : "application/json");
        if (failing == u"sts")
            qputenv("AWS_ENDPOINT_URL_STS", fake.baseUrl().toString().toUtf8());
        // For a failing STS the portal stays the devportal, so a full assertion is on its way when
        // STS refuses. The app starts here because openDeveloper() would otherwise start one on
        // the devportal for the other row.
        startApp(failing == u"sts" ? _devportalUrl : fake.baseUrl());
        // Asks for the credentials to be applied to "dev" on arrival. The failure must write
        // nothing, and the request still has to hold after Retry.
        AwsAssumeRolePageState *state = openDeveloper(QStringLiteral("dev"));

        QVERIFY2(state->failure().contains(reason), qPrintable(state->failure()));
        QVERIFY(state->canRetry());
        QVERIFY(!state->failure().contains(u'\n'));
        QVERIFY(!state->failure().contains(_token));
        QVERIFY(!state->credentials()->hasCredentials());
        // The other profile is there to show that even a failed run with a profile to write leaves
        // the file alone.
        QCOMPARE(readFile(credentialsPath()), before);
        if (failing == u"sts") {
            // The assertion went to STS and is in no reason.
            const QUrlQuery form(QString::fromUtf8(fake.requests().constFirst().body));
            const QString assertion = form.queryItemValue("SAMLAssertion", QUrl::FullyDecoded);
            // Guards the check below: the first 40 characters of an empty assertion would prove
            // nothing.
            QVERIFY(assertion.size() > 100);
            QVERIFY(!state->failure().contains(assertion.left(40)));
        }

        // Retry, with the peers answering again: credentials, applied as asked at the start.
        qputenv("AWS_ENDPOINT_URL_STS", _motoUrl);
        // The running app takes both addresses anew on Retry, so neither the app nor the screen is
        // opened again.
        _app->context().settings.portalUrl = _devportalUrl;
        state->retry();
        QCOMPARE(state->failure(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->hasCredentials(), 30'000);
        QCOMPARE(state->failure(), QString());
        // Nobody calls apply() here; the profile named at the opening is written once the
        // credentials come.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(credentialsPath()).contains("[dev]"), 20'000);
    }

    // The file on screen hides every secret value unless Show secrets is on, and a new screen
    // starts with it off.
    void masksSecrets() {
        // The file mixes the awkward cases: both kinds of line end, a key in mixed case, a colon
        // for the equals sign, a continued value, a commented key, an indented key and an empty
        // value.
        const QByteArray secret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
        const QByteArray token = "FwoGZXIvYXdzEDoaDKtokenTAIL";
        const QByteArray file =
            "[default]\r\naws_access_key_id = AKIAEXAMPLE\r\naws_secret_access_key = " + secret +
            "\r\n\r\n[dev]\nAWS_Session_Token:" + token +
            "\n  continued-secret-line\naws_security_token =short\n"
            "region = us-east-1\n# aws_secret_access_key = commented\n  aws_session_token = "
            "indentedSecretValue\n[x]\naws_secret_access_key =\n";
        // A long value keeps its last four characters, so the token ending in TAIL shows eight
        // dots and TAIL. A value as short as "short" and a continuation line are hidden whole. Key
        // ids, comments and empty values stay as they are, and so does each line end.
        const QString masked = QString::fromUtf8(
            "[default]\r\naws_access_key_id = AKIAEXAMPLE\r\naws_secret_access_key = ••••••••"
            "EKEY\r\n\r\n[dev]\nAWS_Session_Token:••••••••TAIL\n  ••••••••\n"
            "aws_security_token =••••••••\nregion = us-east-1\n"
            "# aws_secret_access_key = commented\n  aws_session_token = ••••••••alue\n[x]\n"
            "aws_secret_access_key =\n");
        QVERIFY(writeFile(credentialsPath(), file));
        HttpStandIn portal;
        QVERIFY(portal.start(_ca));
        portal.setAnswer(404, "{}");
        startApp(portal.baseUrl());
        // The first pass ends with the secrets shown, so the second proves that the setting does
        // not carry over to a new screen.
        for (int opening = 0; opening < 2; ++opening) {
            AwsAssumeRolePageState *state = openWithoutAssertion();
            QVERIFY(!state->file()->showSecrets());
            QTRY_COMPARE_WITH_TIMEOUT(state->file()->fileText(), masked, 20'000);
            QSignalSpy changes(state->file(), &ProfileWriter::fileTextChanged);
            state->file()->setShowSecrets(true);
            // Switching tells the view once, and the text is already the full one when the setter
            // returns.
            QCOMPARE(changes.size(), 1);
            QCOMPARE(state->file()->fileText(), QString::fromUtf8(file));
        }
    }

    // The time left, rounded down so that it never claims more than there is, and when the
    // text is next due to change.
    void countdownTable_data() {
        QTest::addColumn<qint64>("msLeft");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<qint64>("changesInMs");
        // The last column is what is left over the shown unit plus 1 ms, never under 50 while time
        // remains, and 0 once expired. 1 h 1 min 1 s shows "1 h 1 min" for another 1001 ms;
        // exactly 42 min would change after 1 ms and gets 50.
        QTest::newRow("12 h") << qint64(12 * 3600'000) << "12 h 0 min" << false << qint64(50);
        QTest::newRow("1 h 1 min 1 s") << qint64(3661'000) << "1 h 1 min" << false << qint64(1'001);
        QTest::newRow("42 min") << qint64(42 * 60'000) << "42 min" << false << qint64(50);
        QTest::newRow("41 min 59.5 s")
            << qint64(41 * 60'000 + 59'500) << "41 min" << false << qint64(59'501);
        QTest::newRow("5 min 4 s") << qint64(304'000) << "5 min" << false << qint64(4'001);
        // The warning takes in the full five minutes themselves; 304 seconds are still without it.
        QTest::newRow("5 min, the warning") << qint64(300'000) << "5 min" << true << qint64(50);
        QTest::newRow("1 min 0.2 s") << qint64(60'200) << "1 min" << true << qint64(201);
        // Under a minute the text goes by seconds: 59.9 s reads "59 s" until 900 ms have passed,
        // and so changes in 901.
        QTest::newRow("59.9 s, by the second") << qint64(59'900) << "59 s" << true << qint64(901);
        QTest::newRow("1 s") << qint64(1'000) << "1 s" << true << qint64(50);
        // Less than a whole second counts as expired, since rounding down leaves nothing to show.
        QTest::newRow("0.9 s is expired") << qint64(900) << "" << true << qint64(0);
        QTest::newRow("past") << qint64(-3600'000) << "" << true << qint64(0);
    }
    void countdownTable() {
        QFETCH(qint64, msLeft);
        QFETCH(QString, left);
        QFETCH(bool, warning);
        QFETCH(qint64, changesInMs);
        const QDateTime expires(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC);
        // The expiry stays put and the present is moved, so a negative time left puts the present
        // after it.
        const ExpiryCountdown countdown = expiryCountdown(expires.addMSecs(-msLeft), expires);
        // Worked out in the local zone here as well, so the table holds wherever the test runs.
        const QString at = expires.toLocalTime().toString("HH:mm");
        QCOMPARE(countdown.text,
                 left.isEmpty() ? QStringLiteral("expired") : "expires in " + left + ", at " + at);
        QCOMPARE(countdown.warning, warning);
        QCOMPARE(countdown.changesInMs, changesInMs);
    }

    // The screen's countdown follows the clock by its own timer, without a tick every second.
    void countdown() {
        AwsAssumeRolePageState *state = openDeveloper();
        QVERIFY(state->credentials()->hasCredentials());
        const QDateTime expires =
            QDateTime::fromString(state->credentials()->expiration(), Qt::ISODateWithMs);
        QVERIFY(expires.isValid());
        const QString at = expires.toLocalTime().toString("HH:mm");
        QCOMPARE(state->credentials()->localExpiration(),
                 expires.toLocalTime().toString("yyyy-MM-dd HH:mm:ss t"));
        // 10 min and half a second are left, so the text turns to 9 min about 501 ms later.
        setNow(expires.addMSecs(-(10 * 60'000 + 500)));
        state->credentials()->refreshCountdown();
        QCOMPARE(state->credentials()->countdown(), "expires in 10 min, at " + at);
        // Made after the refresh by hand, so it counts just what the screen's own timer does.
        QSignalSpy changes(state->credentials(), &RoleCredentials::countdownChanged);
        QTRY_COMPARE_WITH_TIMEOUT(state->credentials()->countdown(), "expires in 9 min, at " + at,
                                  5'000);
        // The next change is almost a minute away. A timer that reported every second would add to
        // the count in this time.
        QTest::qWait(1'000);
        QCOMPARE(changes.size(), 1);
    }

    // Timers stand still while the machine sleeps: the window coming back looks at the clock
    // at once, and only coming back does.
    void countdownAfterASleep() {
        AwsAssumeRolePageState *state = openDeveloper();
        const QDateTime expires =
            QDateTime::fromString(state->credentials()->expiration(), Qt::ISODateWithMs);
        const QString at = expires.toLocalTime().toString("HH:mm");
        // 10 min 30 s are left, well away from a change, so the timer has no reason to act during
        // the test.
        setNow(expires.addSecs(-10 * 60 - 30));
        state->credentials()->refreshCountdown();
        QCOMPARE(state->credentials()->countdown(), "expires in 10 min, at " + at);
        // Eight minutes pass at one stroke, as they would in a sleep, and no timer notices.
        setNow(expires.addSecs(-2 * 60 - 30));
        // Emitted by hand, as no window here really loses or gains focus. Going inactive must not
        // refresh the text.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(state->credentials()->countdown(), "expires in 10 min, at " + at);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // Compared without waiting: the refresh has to happen inside the signal.
        QCOMPARE(state->credentials()->countdown(), "expires in 2 min, at " + at);
    }

    // Apply remembers the role (never a secret); the next screen for it offers the profile.
    void applyRemembersTheRole() {
        AwsAssumeRolePageState *state = openFromRoleList("900");
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->hasCredentials(), 30'000);
        // Fetching credentials alone does not put a role on the list; Apply does.
        QCOMPARE(recentRoles().list(), QList<RecentRole>());
        applyAs(state, "dev");
        const QList<RecentRole> recent = recentRoles().list();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.first().appId, devApp);
        QCOMPARE(recent.first().appName, QStringLiteral("AWS Development"));
        QCOMPARE(recent.first().roleArn, developerRole);
        QCOMPARE(recent.first().principalArn, portalProvider);
        QCOMPARE(recent.first().durationSeconds, std::optional<qint64>(900));
        QCOMPARE(recent.first().profile, QStringLiteral("dev"));
        // The stored bytes are searched as they are, so a secret under any field name would be
        // found.
        const QByteArray stored = readFile(recentRolesPath());
        for (const QString &secret : {state->credentials()->secretAccessKey(),
                                      state->credentials()->sessionToken(), _token})
            QVERIFY(!stored.contains(secret.toUtf8()));

        HttpStandIn portal;
        QVERIFY(portal.start(_ca));
        // No credentials come this time, so the profile offered can only be taken from the
        // remembered role.
        portal.setAnswer(404, "{}");
        _app->context().settings.portalUrl = portal.baseUrl();
        AwsAssumeRolePageState *again = openDeveloper();
        QCOMPARE(again->file()->profileField(), QStringLiteral("dev"));
    }

    // From a recent role: the credentials go to its profile as soon as they come, and the
    // screen says so.
    void appliesToTheRememberedProfile() {
        const QByteArray other = "[other]\naws_access_key_id = KEEP\n";
        QVERIFY(writeFile(credentialsPath(), other));
        startApp(_devportalUrl);
        // The values follow the order of the fields: app id and name, role, provider, duration,
        // profile and keep fresh.
        recentRoles().remember(
            {devApp, "AWS Development", developerRole, portalProvider, 900, "recent", false});
        const RecentRole recent = recentRoles().list().constFirst();
        // Built from the remembered entry alone, as an opening from the recent roles has to do.
        // The profile in last place is what asks for the write on arrival.
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization(_token),
            App(recent.appId, recent.appName, std::nullopt, QStringLiteral("aws-console")),
            AwsRole(recent.roleArn, recent.principalArn), recent.durationSeconds, recent.profile);
        navigator().reset(state);
        settle();
        // The field is filled from the start, before any credentials have come.
        QCOMPARE(state->file()->profileField(), QStringLiteral("recent"));
        // No apply() is called; the arrival of the credentials starts the write.
        QTRY_VERIFY_WITH_TIMEOUT(!state->file()->applyOutcome().isEmpty(), 30'000);
        QCOMPARE(state->file()->applyOutcome(),
                 QStringLiteral("Saved profile [recent] to %1, as remembered for this role")
                     .arg(credentialsPath()));
        const QByteArray onDisk = readFile(credentialsPath());
        QVERIFY(onDisk.startsWith(other));
        QVERIFY(onDisk.contains("[recent]\naws_access_key_id = " +
                                state->credentials()->accessKeyId().toUtf8()));
    }

    // Open console: a sign-in token from the federation endpoint, handed to the browser through
    // the one-time address; it says so meanwhile, with Cancel.
    void openConsole() {
        useBrowser();
        AwsAssumeRolePageState *state = openDeveloper();
        QVERIFY(state->credentials()->hasCredentials());
        state->openConsole();
        // Has to hold as soon as openConsole() returns, or the wait for its end could pass before
        // it began.
        QVERIFY(state->isOpeningConsole());
        QCOMPARE(state->waitingFor(),
                 QStringLiteral("Waiting for the browser to open the AWS console\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(!state->isOpeningConsole(), 30'000);
        QCOMPARE(state->failure(), QString());
        QCOMPARE(state->waitingFor(), QString());
        // The browser follows the redirect on its own time, after the hand-off.
        QTRY_VERIFY_WITH_TIMEOUT(
            readFile(_files->filePath("page.html")).contains("console/home?region=us-east-1"),
            20'000);
        const QByteArray calls = readFile(_files->filePath("browser-calls"));
        // The browser is started with a loopback address only, so the sign-in token stands in no
        // command line. The token comes with the redirect that address answers with.
        QVERIFY2(calls.startsWith("http://127.0.0.1:") && !calls.contains("SigninToken"),
                 calls.constData());
    }

    void openConsoleCancelled() {
        // A browser that takes the address and never visits it, so the hand-off stays open until
        // it is cancelled.
        useBrowser(false);
        AwsAssumeRolePageState *state = openDeveloper();
        state->openConsole();
        // Waits for the call, so that Cancel comes while the one-time address is being served.
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(_files->filePath("browser-calls")).isEmpty(), 20'000);
        QVERIFY(state->isOpeningConsole());
        state->cancelWait();
        QVERIFY(!state->isOpeningConsole());
        QCOMPARE(state->waitingFor(), QString());
        // Giving up on the console is the user's choice and is not reported as a failure.
        QCOMPARE(state->failure(), QString());
        // The browser finds nobody at the address any more.
        const QUrl address(
            QString::fromUtf8(readFile(_files->filePath("browser-calls")).trimmed()));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(address.port()));
        // The connection must be refused, which shows that Cancel has closed the listening port.
        QVERIFY(!socket.waitForConnected(2'000));
    }

    void openConsoleFails() {
        useBrowser();
        // A port where nobody listens. The variable is set after useBrowser(), which had pointed
        // it at the devportal.
        const ClosedLoopbackPort gone;
        qputenv("AWS_ENDPOINT_URL_SIGNIN",
                QByteArray("http://127.0.0.1:") + QByteArray::number(gone.port()));
        AwsAssumeRolePageState *state = openDeveloper();
        state->openConsole();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isOpeningConsole(), 30'000);
        QVERIFY2(state->failure().startsWith(
                     QStringLiteral("The request to the AWS federation endpoint failed: "
                                    "127.0.0.1 refused the connection")),
                 qPrintable(state->failure()));
        // The token is fetched before the browser is called, so a failed fetch opens no page.
        QVERIFY(readFile(_files->filePath("browser-calls")).isEmpty());
    }

    // A recent role's Open console: the console as soon as the credentials come, no file
    // written.
    void openConsoleOnArrival() {
        useBrowser();
        startApp(_devportalUrl);
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization(_token),
            App(devApp, "AWS Development", std::nullopt, QStringLiteral("aws-console")),
            AwsRole(developerRole, portalProvider), 900);
        // Called before the navigator gets the screen, so the wish is in place when the
        // credentials arrive.
        state->openConsoleOnArrival();
        navigator().reset(state);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(_files->filePath("page.html")).contains("Signed in"),
                                 30'000);
        QTRY_VERIFY(!state->isOpeningConsole());
        // Opening the console this way has no need of a profile and makes no file.
        QVERIFY(!QFile::exists(credentialsPath()));
    }

    // Renew: new keys in the same profile, every other profile as it was; a failed renewal
    // says why and leaves the file alone, and Retry finishes it.
    void renew() {
        // The other profile has a session token of its own, so that mixing up the two sections
        // would show.
        const QByteArray other = "[other]\naws_access_key_id = KEEP\naws_session_token = T\n";
        QVERIFY(writeFile(credentialsPath(), other));
        AwsAssumeRolePageState *state = openDeveloper();
        applyAs(state, "dev");
        // The renewal has to go to the profile applied last, not to whatever stands in the field.
        state->file()->setProfileField("typed but not applied");
        const QString oldKey = state->credentials()->accessKeyId();
        const QByteArray applied = readFile(credentialsPath());

        HttpStandIn sts;
        QVERIFY(sts.start(_ca));
        sts.setAnswer(403, stsErrorAnswer("ExpiredTokenException", "Token expired"), "text/xml");
        // Changed while the screen is open, so the failure below also shows that the endpoint is
        // looked up anew for a renewal.
        qputenv("AWS_ENDPOINT_URL_STS", sts.baseUrl().toString().toUtf8());
        renew(state);
        QCOMPARE(
            state->failure(),
            QStringLiteral(
                "AWS STS at 127.0.0.1 refused: HTTP 403 ExpiredTokenException: Token expired"));
        // A failed renewal keeps the old credentials on screen, since they may still be valid.
        QCOMPARE(state->credentials()->accessKeyId(), oldKey);
        QCOMPARE(readFile(credentialsPath()), applied);

        qputenv("AWS_ENDPOINT_URL_STS", _motoUrl);
        state->retry();
        // The key id differs for each set of credentials, so a new one is the sign that the
        // renewal has gone through.
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->accessKeyId() != oldKey, 30'000);
        // The write follows the arrival and has its own wait, ended by an outcome that differs
        // from that of a plain Apply.
        QTRY_VERIFY_WITH_TIMEOUT(state->file()->applyOutcome().contains("renewed at"), 20'000);
        QCOMPARE(state->failure(), QString());
        const QByteArray onDisk = readFile(credentialsPath());
        QVERIFY2(onDisk.startsWith(other), onDisk.constData());
        QCOMPARE(onDisk.count("[dev]"), 1);
        QVERIFY(onDisk.contains(
            "[dev]\naws_access_key_id = " + state->credentials()->accessKeyId().toUtf8() +
            "\naws_secret_access_key = " + state->credentials()->secretAccessKey().toUtf8()));
        QVERIFY(!onDisk.contains(oldKey.toUtf8()));
        QVERIFY(!onDisk.contains("typed but not applied"));
    }

    // Keep fresh renews once the last five minutes begin, applies to the same profile, and is
    // remembered for the role.
    void keepFresh() {
        AwsAssumeRolePageState *state = openDeveloper();
        QVERIFY(!state->credentials()->keepFresh());
        applyAs(state, "dev");
        state->credentials()->setKeepFresh(true);
        // Stored the moment it is switched on. The entry is there to find because Apply has just
        // remembered the role.
        QCOMPARE(recentRoles().find(devApp, developerRole)->keepFresh, true);
        const QString firstKey = state->credentials()->accessKeyId();
        const QDateTime expires =
            QDateTime::fromString(state->credentials()->expiration(), Qt::ISODateWithMs);

        // Three seconds short of the limit. After the wait of 1.5 s below about as much is still
        // missing, so nothing may have been fetched.
        setNow(expires.addSecs(-expiryWarningSeconds - 3));
        state->credentials()->refreshCountdown();
        QTest::qWait(1'500);
        QVERIFY(!state->credentials()->isFetching());
        QCOMPARE(state->credentials()->accessKeyId(), firstKey);

        // New credentials last long past that moment: the clock goes back to the real one as
        // they arrive, before the next tick could look at it.
        QSignalSpy renewals(state->credentials(), &RoleCredentials::credentialsChanged);
        connect(state->credentials(), &RoleCredentials::credentialsChanged, this,
                [this] { setNow({}); });
        // Its own timer wakes at the moment the last five minutes begin.
        setNow(expires.addSecs(-expiryWarningSeconds - 1));
        state->credentials()->refreshCountdown();
        QVERIFY(!state->credentials()->isFetching());
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->accessKeyId() != firstKey, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(
            readFile(credentialsPath()).contains(state->credentials()->accessKeyId().toUtf8()),
            20'000);
        QCOMPARE(state->failure(), QString());
        // Time enough for a second renewal to show itself if the new credentials were still taken
        // for old ones.
        QTest::qWait(1'500);
        QCOMPARE(renewals.size(), 1);

        // A new screen for the same role starts with the setting on, taken from the recent roles.
        AwsAssumeRolePageState *again = openDeveloper();
        QVERIFY(again->credentials()->keepFresh());
    }

    // Keep fresh goes on renewing an applied profile once the window shows another screen, and
    // ends with Logout.
    void keepFreshOnAnotherScreen() {
        AwsAssumeRolePageState *state = openDeveloper();
        // Keep fresh needs a profile to write to once the screen is gone, so Apply comes first.
        applyAs(state, "kept");
        state->credentials()->setKeepFresh(true);
        const QString firstKey = state->credentials()->accessKeyId();
        const QDateTime expires =
            QDateTime::fromString(state->credentials()->expiration(), Qt::ISODateWithMs);
        auto *roles = new AwsRoleListPageState(
            _app->context(), Authorization(_token),
            App(devApp, "AWS Development", std::nullopt, QStringLiteral("aws-console")));
        navigator().reset(roles);
        settle();
        // The role list is the only screen left, so the renewal below cannot come from the
        // credentials screen.
        QCOMPARE(navigator().screens().size(), 1);

        KeptFreshProfiles &keptFresh = _app->context().keptFresh;
        QSignalSpy renewed(&keptFresh, &KeptFreshProfiles::renewed);
        // The clock returns to the real time as soon as the renewal is reported, or the new
        // credentials would look close to their end as well.
        connect(&keptFresh, &KeptFreshProfiles::renewed, this, [this] { setNow({}); });
        setNow(expires.addSecs(-expiryWarningSeconds - 1));
        keptFresh.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(renewed.size(), 1, 30'000);
        // The third argument of the signal carries the new credentials.
        const QString renewedKey = renewed.first().at(2).value<Credentials>().AccessKeyId;
        QVERIFY(renewedKey != firstKey);
        QVERIFY(readFile(credentialsPath()).contains("[kept]"));
        QVERIFY(readFile(credentialsPath()).contains(renewedKey.toUtf8()));
        // The old key is gone from the file, so the section was replaced and not added to.
        QVERIFY(!readFile(credentialsPath()).contains(firstKey.toUtf8()));

        roles->logout();
        // Logout forgets the role before it returns.
        QVERIFY(!keptFresh.keeps(devApp, developerRole));
    }

    // A renewal Keep fresh started that fails is said once and not tried again every second.
    void keepFreshFailureIsNotRepeated() {
        AwsAssumeRolePageState *state = openDeveloper();
        state->credentials()->setKeepFresh(true);
        const QDateTime expires =
            QDateTime::fromString(state->credentials()->expiration(), Qt::ISODateWithMs);
        HttpStandIn sts;
        QVERIFY(sts.start(_ca));
        sts.setAnswer(400, stsErrorAnswer("InvalidIdentityToken", "Assertion expired"), "text/xml");
        qputenv("AWS_ENDPOINT_URL_STS", sts.baseUrl().toString().toUtf8());
        // One minute left is well inside the last five, so the refresh starts the renewal at once.
        setNow(expires.addSecs(-60));
        state->credentials()->refreshCountdown();
        QTRY_VERIFY_WITH_TIMEOUT(!state->failure().isEmpty(), 30'000);
        QCOMPARE(state->failure(),
                 QStringLiteral("AWS STS at 127.0.0.1 refused: HTTP 400 InvalidIdentityToken: "
                                "Assertion expired"));
        // Long enough for two ticks of a timer that runs each second; the count of requests stays
        // at one.
        QTest::qWait(2'500);
        QCOMPARE(sts.requests().size(), 1);
    }

    // Renew after the portal's token has expired: the browser's sign-in first, then the
    // renewal carries on by itself; a failed sign-in says why and writes nothing.
    void renewAfterTheTokenExpired() {
        // Pins the clock to the present, because _now has to be valid for the token's end to be
        // worked out from it.
        setNow(QDateTime::currentDateTimeUtc());
        startApp(_devportalUrl);
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization(_token, _now.addSecs(3600)),
            App(devApp, "AWS Development", std::nullopt, QStringLiteral("aws-console")),
            AwsRole(developerRole, portalProvider), 900);
        navigator().reset(state);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->hasCredentials(), 30'000);
        // While the token is valid, no browser sign-in is asked for.
        QCOMPARE(_signIns.calls.size(), 0);
        applyAs(state, "dev");
        const QByteArray applied = readFile(credentialsPath());
        const QString firstKey = state->credentials()->accessKeyId();

        // The moment of expiry itself already counts as expired.
        setNow(_now.addSecs(3600));
        state->credentials()->renew();
        QCOMPARE(_signIns.calls.size(), 1);
        QVERIFY(state->credentials()->isFetching());
        QVERIFY(!state->credentials()->waitingFor().isEmpty());
        // Said at once above the body, which the fetch may hide.
        QCOMPARE(state->waitingFor(), state->credentials()->waitingFor());
        // The index is the order in which the sign-ins were begun, counted from 0.
        _signIns.fail(0, "The sign-in was cancelled in the browser");
        QTRY_VERIFY(!state->credentials()->isFetching());
        QCOMPARE(state->failure(), QStringLiteral("The sign-in was cancelled in the browser"));
        QVERIFY(state->canRetry());
        QCOMPARE(state->credentials()->waitingFor(), QString());
        QCOMPARE(state->waitingFor(), QString());
        // The profile applied earlier still holds the credentials it had.
        QCOMPARE(readFile(credentialsPath()), applied);

        // Cancel gives up the wait at once; the late answer of that sign-in counts no more.
        state->retry();
        QCOMPARE(_signIns.calls.size(), 2);
        state->cancelWait();
        QVERIFY(!state->credentials()->isFetching());
        QCOMPARE(state->waitingFor(), QString());
        QCOMPARE(state->failure(), QStringLiteral("The sign-in was cancelled"));
        QVERIFY(state->canRetry());
        // The answer comes after the cancel. It must neither start a fetch nor change the key.
        _signIns.complete(1, Authorization(_token, _now.addSecs(3600)));
        settle();
        QVERIFY(!state->credentials()->isFetching());
        QCOMPARE(state->credentials()->accessKeyId(), firstKey);

        state->retry();
        QCOMPARE(_signIns.calls.size(), 3);
        // The same token with a later end: the devportal still accepts it, and only the program's
        // view of its expiry had changed.
        _signIns.complete(2, Authorization(_token, _now.addSecs(3600)));
        QTRY_VERIFY_WITH_TIMEOUT(state->credentials()->accessKeyId() != firstKey, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(
            readFile(credentialsPath()).contains(state->credentials()->accessKeyId().toUtf8()),
            20'000);
        QCOMPARE(state->failure(), QString());
        // The new token serves the next renewal without a browser.
        renew(state);
        // Still three, so the token from the last sign-in was kept for this renewal.
        QCOMPARE(_signIns.calls.size(), 3);
    }

    // The exports, read back by a real shell and as JSON; the shell starts as $SHELL says.
    void exports() {
        const QByteArray shell = qgetenv("SHELL");
        // Set just for the opening, where the screen picks its first choice of shell, and put back
        // straight after so that bash below runs in the usual environment.
        qputenv("SHELL", "/usr/local/bin/fish");
        AwsAssumeRolePageState *state = openDeveloper();
        qputenv("SHELL", shell);
        QVERIFY(state->credentials()->hasCredentials());
        QCOMPARE(state->shellNames().at(state->shellIndex()), QStringLiteral("fish"));
        // The first entry is the syntax that bash understands, which the run below depends on.
        state->setShellIndex(0);

        state->copy(AwsAssumeRolePageState::Copyable::Environment);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
                 QByteArray("secret"));
        // The user's own region stays theirs: the exports leave it alone.
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Differs from the app's us-east-1, so a region slipped into the exports would show in the
        // output.
        environment.insert("AWS_REGION", "eu-central-1");
        bash.setProcessEnvironment(environment);
        bash.start("bash", {"-c", QGuiApplication::clipboard()->text() +
                                      "\nprintf '%s\\n' \"$AWS_ACCESS_KEY_ID\" "
                                      "\"$AWS_SECRET_ACCESS_KEY\" \"$AWS_SESSION_TOKEN\" "
                                      "\"$AWS_REGION\""});
        QVERIFY(bash.waitForFinished(20'000));
        // The fifth, empty entry comes from the line break after the last value.
        QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n'),
                 (QStringList{state->credentials()->accessKeyId(),
                              state->credentials()->secretAccessKey(),
                              state->credentials()->sessionToken(), "eu-central-1", ""}));

        state->copy(AwsAssumeRolePageState::Copyable::Json);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
                 QByteArray("secret"));
        const QJsonObject json =
            QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8()).object();
        // Version 1 and these field names are what the AWS tools expect from a credential process.
        QCOMPARE(json.value("Version").toInt(), 1);
        QCOMPARE(json.value("AccessKeyId").toString(), state->credentials()->accessKeyId());
        QCOMPARE(json.value("SecretAccessKey").toString(), state->credentials()->secretAccessKey());
        QCOMPARE(json.value("SessionToken").toString(), state->credentials()->sessionToken());
        // Compared as moments to the second, so the two texts may differ in how they write
        // milliseconds.
        QCOMPARE(QDateTime::fromString(json.value("Expiration").toString(), Qt::ISODate)
                     .secsTo(QDateTime::fromString(state->credentials()->expiration(),
                                                   Qt::ISODateWithMs)),
                 0);
    }

    void durationText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("15 min") << qint64(900) << "15 min";
        QTest::newRow("1 h") << qint64(3600) << "1 h";
        QTest::newRow("1 h 30 min") << qint64(5400) << "1 h 30 min";
        QTest::newRow("12 h") << qint64(43'200) << "12 h";
        // 1000 s are 16 times 60 plus 40. Seconds appear only when some are left over.
        QTest::newRow("16 min 40 s") << qint64(1000) << "16 min 40 s";
        // The empty minutes are left out in the middle, too.
        QTest::newRow("1 h 5 s") << qint64(3605) << "1 h 5 s";
    }
    void durationText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The leading :: reaches the function under test, since the slot of the same name hides it
        // here.
        QCOMPARE(::durationText(seconds), text);
    }

    void expirationText_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("noon UTC") << QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)
                                  << "2024-05-01T12:00:00.000Z";
        // The milliseconds are padded to three digits, so 42 reads .042.
        QTest::newRow("milliseconds") << QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 42), Qt::UTC)
                                      << "2024-05-01T09:05:07.042Z";
        QTest::newRow("last moment of a leap year")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
            << "2024-12-31T23:59:59.999Z";
        // An invalid moment gives an empty text, the value the screen shows without credentials.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void expirationText() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(::expirationText(moment), text);
    }
};

// Runs the slots in the order they are declared. The class is declared in this .cpp file, so moc's
// output is included after it.
QTEST_MAIN(CredentialsScreenTest)
#include "credentials_screen_test.moc"
