#include "core/model/errors.h"
#include "ipc/local_line_server.h"
#include "ipc/local_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A client that connects and then sends what the test says, or nothing at all.
class RawClient {
public:
    explicit RawClient(const QString &path)
        : _descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        _connected = ::connect(_descriptor, reinterpret_cast<const sockaddr *>(&address),
                               sizeof address) == 0;
    }
    ~RawClient() { ::close(_descriptor); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return _connected; }
    void send(const QByteArray &bytes) const {
        [[maybe_unused]] const ssize_t sent =
            ::send(_descriptor, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
    }
    // The server closed its end: nothing more to read, now or ever.
    bool dropped() const {
        pollfd ready{_descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 0) != 1)
            return false;
        char byte = 0;
        return ::recv(_descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 ||
               (ready.revents & (POLLHUP | POLLERR)) != 0;
    }

private:
    int _descriptor;
    bool _connected = false;
};

// One request from another process, as the hand-over sends it; what it read back, or
// "<none>" when the server closed without an answer.
const char *const clientScript = R"(
import socket, sys
client = socket.socket(socket.AF_UNIX)
client.connect(sys.argv[1])
client.sendall(sys.argv[2].encode() + b'\n')
answer = b''
try:
    while True:
        part = client.recv(4096)
        if not part: break
        answer += part
except ConnectionResetError:
    pass
sys.stdout.write(answer.decode().strip() or '<none>')
)";

} // namespace

// The server of the hand-over and window sockets against clients that misbehave: too many,
// silent, long-winded, another user's, and a folder path too long for a socket's name.
class LocalLineServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _folder;
    QStringList _lines;
    std::unique_ptr<LocalLineServer> _server;

    QString socketPath() const { return _folder->filePath("s"); }

    // A private folder of `length` characters at least, made in the temporary folder.
    static QString longFolder(const QTemporaryDir &base, int length) {
        QString path = base.path();
        while (path.size() < length)
            path += u"/"_s + QString(std::min<qsizetype>(60, length - path.size()), u'd');
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0700) == 0
                   ? path
                   : QString();
    }

    QString requestFromAnotherProcess(const QStringList &prefix, const QString &line) {
        // Debian's own Python, which any user may run.
        QStringList command =
            prefix + QStringList{u"/usr/bin/python3"_s, u"-c"_s, clientScript, socketPath(), line};
        QProcess client;
        client.start(command.takeFirst(), command);
        if (!QTest::qWaitFor([&client] { return client.state() == QProcess::NotRunning; }, 20'000))
            client.kill();
        client.waitForFinished();
        return QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
    }

private slots:
    void init() {
        _folder = std::make_unique<QTemporaryDir>();
        QVERIFY(_folder->isValid());
        QCOMPARE(::chmod(QFile::encodeName(_folder->path()).constData(), 0700), 0);
        _lines.clear();
        _server = std::make_unique<LocalLineServer>(1024, [this](const QByteArray &line) {
            _lines.append(QString::fromUtf8(line));
            return "ok " + line;
        });
    }

    void cleanup() {
        _server.reset();
        _folder.reset();
    }

    // Far more idle clients than it serves at once: the newest is still answered, no more
    // than 16 are held, and every silent one is dropped after 5 seconds.
    void idleClientsGiveWay() {
        _server->listen(socketPath());
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 100; ++i) {
            idle.push_back(std::make_unique<RawClient>(socketPath()));
            QVERIFY(idle.back()->connected());
            QCoreApplication::processEvents();
        }
        QTest::qWait(200);
        QCOMPARE(requestFromAnotherProcess({}, u"open real"_s), u"ok open real"_s);
        QCOMPARE(_lines, QStringList{u"open real"_s});
        const auto held = [&idle] {
            return std::count_if(idle.cbegin(), idle.cend(),
                                 [](const auto &client) { return !client->dropped(); });
        };
        QVERIFY2(held() <= LocalLineServer::maxClients, qPrintable(QString::number(held())));
        QTRY_COMPARE_WITH_TIMEOUT(held(), 0, 10'000);
    }

    // A message longer than the limit, with or without its line break, is dropped unread.
    void overlongMessageDropped() {
        _server->listen(socketPath());
        RawClient client(socketPath());
        QVERIFY(client.connected());
        client.send(QByteArray(4096, 'x') + '\n');
        QTRY_VERIFY_WITH_TIMEOUT(client.dropped(), 5'000);
        QVERIFY(_lines.isEmpty());
    }

    // A process of another user that reaches the socket (here the folder is opened to it after
    // the server made its socket) gets no answer; the user's own does.
    void onlyTheUsersOwnProcesses() {
        if (::geteuid() != 0)
            QSKIP("running a process as another user needs root");
        _server->listen(socketPath());
        QCOMPARE(::chmod(QFile::encodeName(_folder->path()).constData(), 0711), 0);
        QCOMPARE(::chmod(QFile::encodeName(socketPath()).constData(), 0777), 0);
        const QStringList asNobody{"setpriv", "--reuid", "65534",
                                   "--regid", "65534",   "--clear-groups"};
        QCOMPARE(requestFromAnotherProcess(asNobody, u"from nobody"_s), u"<none>"_s);
        QCOMPARE(requestFromAnotherProcess({}, u"from the user"_s), u"ok from the user"_s);
        QCOMPARE(_lines, QStringList{u"from the user"_s});
    }

    // A folder whose path is too long for a socket's name still takes the socket and answers
    // there; it is reached by its path and leaves nothing behind.
    void folderPathBeyondTheSocketNameLimit() {
        const QString folder = longFolder(*_folder, 200);
        QVERIFY(!folder.isEmpty());
        const QString path = folder + u"/sign-in-0123456789abcdef0123456789abcdef"_s;
        try {
            _server->listen(path);
        } catch (const Error &error) {
            QFAIL(qPrintable(error.message()));
        }
        QVERIFY(QFileInfo::exists(path));
        QString answer;
        QThread *requester = QThread::create(
            [&] { answer = QString::fromUtf8(requestOverLocalSocket(path, "hello").value()); });
        requester->start();
        QTRY_VERIFY_WITH_TIMEOUT(requester->isFinished(), 10'000);
        delete requester;
        QCOMPARE(answer, u"ok hello"_s);
        _server->close();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // When the socket cannot be made the reason says which socket, in words of ours.
    void socketThatCannotBeMade() {
        QVERIFY(QDir().mkpath(socketPath()));
        try {
            _server->listen(socketPath());
            QFAIL("listened where a folder stands");
        } catch (const FileError &error) {
            QVERIFY2(error.message().startsWith(u"cannot make the socket "_s + socketPath() + ": "),
                     qPrintable(error.message()));
            QVERIFY2(!error.message().contains(u"QLocalServer"_s), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(LocalLineServerTest)
#include "local_line_server_test.moc"
