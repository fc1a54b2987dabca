/*
 * Builds the API path of one application's resource, rejecting ids that percent-encoding would
 * leave unsafe as a segment.
 */
#include "core/portal/app_path.h"

#include "core/model/errors.h"

#include <QUrl>

QString appPath(const App &app, QStringView leaf) {
    const QString &id = app.id();
    if (id.isEmpty() || id == u"." || id == u"..")
        throw InvalidArgumentError(QStringLiteral("app.id"),
                                   QStringLiteral("application id is not a path segment"));
    // Both values go in with one arg call: an id "a/b" encodes to "a%2Fb", and a second, chained
    // call would take that "%2" for the leaf's placeholder.
    return QStringLiteral("/app/v1/my-apps/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(id)), leaf);
}
