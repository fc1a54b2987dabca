#include "gui/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The hint that the desktop's clipboard managers read to leave an entry out of their history.
constexpr auto passwordManagerHint = "x-kde-passwordManagerHint";

} // namespace

SecretClipboard::SecretClipboard(std::chrono::milliseconds clearAfter) {
    _clearTimer.setSingleShot(true);
    _clearTimer.setInterval(clearAfter);
    connect(&_clearTimer, &QTimer::timeout, this, &SecretClipboard::clearIfStillOurs);
}

SecretClipboard::~SecretClipboard() {
    // Also spares the exit the hand-over of our clipboard to a clipboard manager.
    clearIfStillOurs();
}

void SecretClipboard::copy(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
}

void SecretClipboard::copySecret(const QString &secret) {
    auto *data = new QMimeData;
    data->setText(secret);
    data->setData(QLatin1String(passwordManagerHint), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    _secret = secret;
    _clearTimer.start();
}

void SecretClipboard::clearIfStillOurs() {
    _clearTimer.stop();
    if (_secret.isEmpty() || !qGuiApp)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == _secret)
        clipboard->clear();
    _secret.clear();
}
