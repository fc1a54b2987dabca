#pragma once

class QLocalServer;

// SIGTERM and SIGINT (an SDK giving up on its credentials process, Ctrl+C) end a process
// without its destructors, and so would leave its sockets behind. Once a server is given
// here, either signal first closes every such server that still exists, which removes its
// socket, then ends the process by the same signal. A signal the process ignores, or
// handles otherwise when the first server comes, stays as it was. Main thread only, once the
// QCoreApplication exists.
void closeOnEndingSignal(QLocalServer *server);
