#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// The program's one way onto the system clipboard. A secret goes there marked as one, so that
// clipboard managers keep it out of their history, and is taken off again after a while and
// when this object goes (at exit), but only while the clipboard still holds it: what the user
// copied since is theirs.
class SecretClipboard : public QObject {
    Q_OBJECT

public:
    explicit SecretClipboard(std::chrono::milliseconds clearAfter);
    ~SecretClipboard() override;
    SecretClipboard(const SecretClipboard &) = delete;
    SecretClipboard &operator=(const SecretClipboard &) = delete;

    // For the secrets copied from now on.
    void setClearAfter(std::chrono::milliseconds clearAfter) {
        _clearTimer.setInterval(clearAfter);
    }

    void copy(const QString &text);
    void copySecret(const QString &secret);

private:
    void clearIfStillOurs();

    QString _secret;
    QTimer _clearTimer;
};
