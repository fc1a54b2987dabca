#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One profile the block of generated profiles should hold.
struct WantedProfile {
    QString name;
    QString appId;
    QString roleArn;
    QStringList credentialProcess; // the words of the command; quoted when written
    QString region;                // empty: none, unless the block's profile already has one
};

struct SkippedProfile {
    QString name;
    QString reason;
};

// What bringing the block in step changes, and the file's text after.
struct ProfilesBlockUpdate {
    QStringList added;
    QStringList changed;
    QStringList unchanged;
    QStringList removed;    // no longer granted, and pruned
    QStringList notGranted; // no longer granted, kept without pruning
    QStringList renamed;    // granted under another name now, kept without pruning
    QList<SkippedProfile> skipped;
    QByteArray text;
    bool changesFile = false;
};

// The generated profiles of the config file (UTF-8) stand in one block between two comment
// lines of ours; this brings the block in step with wanted and leaves every byte outside it
// as it was. Of the block's profiles, those of applications outside appIds are kept as they
// are; those of appIds that are not wanted are listed, and removed only when prune is set. A
// wanted name that the user's own profile outside the block has (as botocore names profiles:
// [profile NAME], [default]) is skipped. A new block goes at the end of the file, in its line
// ending. Throws FileError, naming the line, when the AWS tools could not read the file, or
// when the block has lost one of its lines.
ProfilesBlockUpdate updateProfilesBlock(QByteArrayView file, const QList<WantedProfile> &wanted,
                                        const QSet<QString> &appIds, bool prune);
