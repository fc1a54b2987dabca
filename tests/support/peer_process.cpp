/*
 * Runs a child process with its output going to a file, then polls that file for an address, and
 * the address for an HTTP answer. Both polls draw on one deadline. When either fails, the error
 * text is set and the process is stopped again.
 */
#include "support/peer_process.h"

#include "support/test_files.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QThread>
#include <cstdio>

namespace {

constexpr int startMs = 60'000;
constexpr int pollMs = 20;

bool answers(QNetworkAccessManager &manager, const QUrl &url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    request.setSslConfiguration(tls);
    QNetworkReply *const reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The status attribute is valid only once an HTTP status has arrived, so a 404 counts as an
    // answer, while a refused connection, a failed handshake or a timeout does not.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    delete reply;
    return answered;
}

// Never below 1, because a transfer timeout of 0 would mean no timeout at all.
int remainingMs(const QDeadlineTimer &deadline) {
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

} // namespace

PeerProcess::~PeerProcess() {
    stop();
}

QString PeerProcess::outputPath() const {
    return _outputLog.isEmpty() ? _ownOutput.filePath(QStringLiteral("output")) : _outputLog;
}

// The first loopback URL that ends a whole line of the peer's output so far.
QUrl PeerProcess::announcedUrl() const {
    static const QRegularExpression announcement(
        QStringLiteral(R"((https?://127\.0\.0\.1:[0-9]+)\r?\n)"));
    const QRegularExpressionMatch match =
        announcement.match(QString::fromUtf8(readFile(outputPath())));
    return match.hasMatch() ? QUrl(match.captured(1)) : QUrl();
}

QUrl PeerProcess::start(const QString &program, const QStringList &arguments,
                        const QString &readyPath, const QProcessEnvironment &environment) {
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    // Starting truncates this file, so an address left by an earlier run is not taken for the new
    // one.
    _process.setStandardOutputFile(outputPath());
    _process.start(program, arguments);
    if (!_process.waitForStarted(10'000)) {
        _errorText = program + QStringLiteral(" did not start: ") + _process.errorString();
        return {};
    }
    const QDeadlineTimer deadline(startMs);
    QUrl base;
    while (base.isEmpty() && _process.state() == QProcess::Running && !deadline.hasExpired()) {
        QThread::msleep(pollMs);
        base = announcedUrl();
    }
    QNetworkAccessManager manager;
    const QUrl readyUrl = base.resolved(QUrl(readyPath));
    while (!base.isEmpty() && _process.state() == QProcess::Running && !deadline.hasExpired()) {
        if (answers(manager, readyUrl, remainingMs(deadline)))
            return base;
        QThread::msleep(100);
    }
    _errorText = base.isEmpty()
                     ? program + QStringLiteral(" announced no address")
                     : program + QStringLiteral(" did not answer at ") + readyUrl.toString();
    stop();
    return {};
}

void PeerProcess::stop() {
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5'000)) {
            _process.kill();
            _process.waitForFinished(5'000);
        }
    }
    // The file is removed once copied, so a second stop, such as the destructor's after an
    // explicit call, does not print it again.
    if (_outputLog.isEmpty() && QFile::exists(outputPath())) {
        const QByteArray output = readFile(outputPath());
        std::fwrite(output.constData(), 1, size_t(output.size()), stderr);
        QFile::remove(outputPath());
    }
}
