// The credentials endpoint's cached answer against a bare QTcpServer that answers the same
// bytes, side by side in one process, and the endpoint under 64 concurrent clients.
//
//     endpoint_bench [--rounds N] [--requests N]
//
// Each request is a whole exchange as an SDK makes it: connect to 127.0.0.1, send the GET,
// read the answer to its end. Rounds alternate between the two servers so that drift in the
// machine's load hits both alike. Target: the endpoint's median at most 1.5 times the bare
// server's, and no failed request among 64 clients at once. Exits 1 when either is missed.
#include "cli/exec/credentials_endpoint.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One exchange; the answer's bytes, or nothing when the connection failed.
std::string exchange(quint16 port, const std::string &request) {
    // Each step feeds the next through the short-circuit: a failed connect, or a send that takes
    // less than the whole request, skips the reading and leaves the answer empty, which
    // succeeded() then rejects.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(descriptor, request.data(), request.size(), MSG_NOSIGNAL) ==
            ssize_t(request.size())) {
        char buffer[4096];
        ssize_t got;
        // Reads until the peer closes (0) or an error (-1), with no look at any Content-Length.
        // This is why the request asks for Connection: close: on a connection kept open the loop
        // would go on waiting.
        while ((got = ::recv(descriptor, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, size_t(got));
    }
    ::close(descriptor);
    return answer;
}

bool succeeded(const std::string &answer) {
    // rfind with position 0 tests only the start of the answer, so the status line must lead it;
    // the key name shows that a credentials body followed.
    return answer.rfind("HTTP/1.1 200 ", 0) == 0 && answer.find("AccessKeyId") != std::string::npos;
}

// The reference: reads a request's head, answers the fixed bytes and closes.
class BareServer : public QObject {
public:
    explicit BareServer(QByteArray answer) : _answer(std::move(answer)) {
        _server.setListenBacklogSize(256);
        // Port 0 lets the system pick a free port, which port() reads back.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A head can arrive in pieces, so they are gathered per socket until the blank
                    // line: "GET / HTTP/1.1\r\n" alone gets no answer yet.
                    QByteArray &received = _received[socket];
                    received += socket->readAll();
                    if (received.contains("\r\n\r\n")) {
                        socket->write(_answer);
                        // Closes only after the bytes just written have gone out.
                        socket->disconnectFromHost();
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    // The key is a pointer: an entry left behind could pass its old bytes to a
                    // later socket at the same address. Deletion is deferred because the socket is
                    // still emitting this signal.
                    _received.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return _server.serverPort(); }

private:
    QTcpServer _server;
    QByteArray _answer;
    QHash<QTcpSocket *, QByteArray> _received;
};

// Takes a copy, so the caller's samples stay in order. An even count gives the upper of the two
// middle values: 2700 samples give index 1350. Needs at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A flag that is absent, or last with no value after it, gives the fallback; text that is no
// number gives 0.
int option(const QStringList &arguments, const QString &name, int fallback) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int rounds = option(arguments, QStringLiteral("--rounds"), 9);
    const int requests = option(arguments, QStringLiteral("--requests"), 300);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    CredentialsEndpoint endpoint(
        Credentials{QStringLiteral("ASIABENCHMARK0000001"),
                    now.addSecs(3600),
                    QStringLiteral("benchmarkSecretAccessKey0000000000000000"),
                    QString(600, u'T'),
                    {}},
        [] { return QFuture<Credentials>(); });
    if (!endpoint.listen()) {
        std::fprintf(stderr, "endpoint_bench: cannot listen\n");
        return 2;
    }
    const quint16 endpointPort = quint16(endpoint.url().port());
    const std::string request = "GET " + endpoint.url().path().toStdString() +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(endpointPort) +
                                "\r\nAuthorization: " + endpoint.token().toStdString() +
                                "\r\nConnection: close\r\n\r\n";

    // The clients run on threads of their own; the servers answer on this one.
    auto onClients = [&](auto work) {
        // Joining at once would deadlock: the clients wait for servers that answer only while this
        // thread handles events. So events are pumped until the work sets done, and the join then
        // makes the clients' plain variables safe to read here.
        std::atomic<bool> done{false};
        std::thread clients([&] {
            work();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clients.join();
    };

    std::string sample;
    // This first exchange proves that the endpoint answers and supplies the bare server's bytes,
    // head included, so succeeded() judges both servers alike.
    onClients([&] { sample = exchange(endpointPort, request); });
    if (!succeeded(sample)) {
        std::fprintf(stderr, "endpoint_bench: the endpoint did not answer\n");
        return 2;
    }
    BareServer bare(QByteArray::fromStdString(sample));

    std::vector<double> endpointTimes, bareTimes;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const bool ofEndpoint : {true, false}) {
            const quint16 port = ofEndpoint ? endpointPort : bare.port();
            std::vector<double> &times = ofEndpoint ? endpointTimes : bareTimes;
            onClients([&] {
                for (int i = 0; i < requests; ++i) {
                    const auto start = Clock::now();
                    const std::string answer = exchange(port, request);
                    // The clock stops before the answer is checked, so the check costs neither
                    // server time. Failed exchanges are timed too.
                    times.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                    if (!succeeded(answer))
                        ++failures;
                }
            });
        }
    }

    constexpr int clients = 64;
    // The default 300 requests give 75 per client, 4800 in all; --requests 20 would give 5 and is
    // raised to 10.
    const int perClient = std::max(requests / 4, 10);
    std::atomic<int> concurrentFailures{0};
    onClients([&] {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&] {
                for (int i = 0; i < perClient; ++i)
                    if (!succeeded(exchange(endpointPort, request)))
                        ++concurrentFailures;
            });
        for (std::thread &thread : threads)
            thread.join();
    });

    const double endpointMedian = median(endpointTimes);
    const double bareMedian = median(bareTimes);
    const double ratio = endpointMedian / bareMedian;
    std::printf("cached answer, median of %zu requests each (connect, GET, read, close):\n",
                endpointTimes.size());
    std::printf("  endpoint     %8.1f us\n", endpointMedian);
    std::printf("  bare server  %8.1f us\n", bareMedian);
    std::printf("  ratio        %8.2f  (target: at most 1.50)\n", ratio);
    std::printf("failed requests, one client: %d\n", failures);
    std::printf("%d concurrent clients, %d requests each: %d failed (target: 0)\n", clients,
                perClient, concurrentFailures.load());
    // Compares the unrounded ratio: 1.504 prints as 1.50 and still exits 1. Setup failures exit 2
    // instead.
    return ratio <= 1.5 && failures == 0 && concurrentFailures == 0 ? 0 : 1;
}
