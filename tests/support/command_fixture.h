#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

class PrivateHome;

// quillmere.conf for commands run against the portal stand-in at portalUrl, which is both the
// sign-in server and the portal, with extra lines after its own. Each process signs in on its
// own: keeping the sign-in has tests of its own.
QByteArray standInConfiguration(const QByteArray &portalUrl, const QByteArray &clientSecret,
                                const QByteArray &extra = {});

// The environment of a command a test runs: nothing of the test's own AWS, Quillmere, scripted
// browser or display settings; its home and caches under folder, its runtime and configuration
// folders those of home, the browser folder/browser, and AWS STS at stsUrl.
QProcessEnvironment commandEnvironment(const QString &folder, const PrivateHome &home,
                                       const QString &stsUrl);

// Writes the browser of commandEnvironment: the stand-in's scripted browser, which signs in as
// the user would and hands the answer to quillmere, with a line in startsLog for each start
// when one is named.
bool writeScriptedBrowser(const QString &path, const QString &startsLog = {});
