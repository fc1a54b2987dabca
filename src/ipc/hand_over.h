#pragma once

#include <QString>
#include <QUrl>

// The sign-in redirect travels from the process the browser starts (`quillmere <url>`) to the
// process that issued its `state`: each pending sign-in listens on a socket of its own in the
// user's private runtime folder (see private_runtime_folder.h), named from a hash of its state, so
// that any number of windows and commands can wait at once and a URL reaches only its own.

// The socket on which the sign-in that issued this state waits, in privateRuntimeFolder();
// throws PrivateFolderError when that folder cannot be trusted.
QString handOverSocketPath(const QString &state);

// Beside it once the user cancelled that sign-in, so that a redirect coming later is told so;
// throws PrivateFolderError as above.
QString cancelledMarkPath(const QString &state);

// The redirect's `state` parameter, empty when it has none.
QString stateOfRedirect(const QUrl &url);

enum class HandOverOutcome { Taken, NoOneWaiting, Refused, Cancelled };

// Gives the URL to the process waiting for its state and waits for its answer.
HandOverOutcome handOver(const QUrl &url);

// Messages on a hand-over socket: the client sends one line, the waiting sign-in answers one.
namespace handover_protocol {
inline constexpr QLatin1StringView openPrefix{"open "};
inline constexpr QLatin1StringView taken{"taken"};
inline constexpr QLatin1StringView refused{"refused"};
// A redirect URL is short; anything longer is not one of ours.
inline constexpr qsizetype maxLineBytes = 16 * 1024;
} // namespace handover_protocol
