#pragma once

#include <QUrl>

// Throws UnreachableError, naming the host and why, unless a connection to the server's host and
// port opens within timeoutMs. It sends nothing and keeps nothing open: it is only asked before
// a browser would be sent to the server, so that a dead server fails at once instead of after
// the whole sign-in limit. Blocks meanwhile.
void checkReachable(const QUrl &server, int timeoutMs);
