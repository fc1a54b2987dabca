#pragma once

#include <QFuture>
#include <QUrl>

class QObject;

// Completes once a connection to the server's host and port opens within timeoutMs; else fails
// with UnreachableError, naming the host and why. It sends nothing and keeps nothing open: it
// is asked before a browser would be sent to the server, so that a dead server fails at once
// instead of after the whole sign-in limit. It never blocks, and ends unfinished with owner.
QFuture<void> whenReachable(const QUrl &server, int timeoutMs, QObject *owner);
