#pragma once

#include <QStringList>
#include <QUrl>

// Opens the URL with the programs in BROWSER (colon-separated, "%s" standing for the URL) or,
// without it, the desktop's default handler (xdg-open; open on macOS). False when nothing could
// be started. The browser runs in a session of its own, is not waited for, holds none of this
// process's descriptors (its standard input, output and error are /dev/null) and gets no
// QUILLMERE_CLIENT_SECRET in its environment. Needs no GUI library, so that commands open the
// browser as the window does.
bool openInBrowser(const QUrl &url);

// Starts the program named first in command with the other words as its arguments, as the
// browser is started above. False when it could not be started.
bool startBrowserProgram(const QStringList &command);
