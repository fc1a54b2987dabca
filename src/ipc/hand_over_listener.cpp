/*
 * Receives what handOver() sends: the line server's callback strips the open prefix, parses the
 * rest as a URL, offers it to the take callback and replies with the word for its verdict.
 */
#include "ipc/hand_over_listener.h"

#include "core/diagnostics/log_categories.h"
#include "ipc/hand_over.h"

HandOverListener::HandOverListener(Take take)
    : _server(handover_protocol::maxLineBytes, [take = std::move(take)](const QByteArray &line) {
          using namespace handover_protocol;
          const QUrl url = line.startsWith(openPrefix)
                               ? QUrl::fromEncoded(line.mid(openPrefix.size()), QUrl::StrictMode)
                               : QUrl();
          // A line without the prefix gives an empty QUrl, which is not valid, so take() is not
          // called for it.
          const bool accepted = url.isValid() && take(url);
          // Never the URL: it carries the sign-in's code.
          qCDebug(lcIpc) << "a sign-in answer was handed over:" << (accepted ? "taken" : "refused");
          return QByteArray(accepted ? taken.data() : refused.data());
      }) {}

HandOverListener::~HandOverListener() {
    close();
}

void HandOverListener::close() {
    _server.close();
}

void HandOverListener::listen(const QString &state) {
    _server.listen(handOverSocketPath(state));
}
