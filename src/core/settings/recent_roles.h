#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

// A role the user applied: enough to reach its credentials again, never a secret.
struct RecentRole {
    QString appId;
    QString appName;
    QString roleArn;
    QString principalArn;
    std::optional<qint64> durationSeconds;
    QString profile;
    bool keepFresh = false;

    friend bool operator==(const RecentRole &, const RecentRole &) = default;
};

// The roles the user applied most recently, newest first, at most five; kept in a JSON file
// under the user's XDG state folder. A missing or damaged file reads as no recent roles.
class RecentRoles {
public:
    static constexpr int capacity = 5;

    explicit RecentRoles(QString filePath);
    // $XDG_STATE_HOME/quillmere/recent-roles.json, else
    // $HOME/.local/state/quillmere/recent-roles.json
    static QString defaultPath(const QProcessEnvironment &environment);

    const QString &filePath() const { return _filePath; }
    QList<RecentRole> list() const;
    std::optional<RecentRole> find(const QString &appId, const QString &roleArn) const;
    // Puts the role first (replacing its older entry), keeps five; written at once, all or
    // nothing. These three throw FileError when the file cannot be written.
    void remember(const RecentRole &role);
    void forget(const QString &appId, const QString &roleArn);
    void setKeepFresh(const QString &appId, const QString &roleArn, bool keepFresh);

private:
    void write(const QList<RecentRole> &roles) const;

    QString _filePath;
};
