/*
 * Matches localhost by name and anything else only as a literal address, without a lookup.
 */
#include "core/net/loopback_host.h"

#include <QHostAddress>

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
