#pragma once

#include "support/peer_process.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class TestCa;

// moto_server on a free loopback port of its choosing: over TLS with ca's server certificate, or
// plain HTTP when ca is null. Returns its base URL ("https://127.0.0.1:<port>"), or an empty URL
// when it did not come up (the reason is in moto.errorText()).
QUrl startMoto(PeerProcess &moto, const TestCa *ca);

// The portal stand-in on a free loopback port, accepting clientSecret, with extraArguments
// after its own; TLS and the returned URL as with startMoto.
QUrl startDevportal(PeerProcess &devportal, const QString &clientSecret, const TestCa *ca,
                    const QStringList &extraArguments = {});
