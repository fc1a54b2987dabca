#include "gui/models/app_rows.h"

#include <QUrl>

namespace {

// Portal data must not make the program load files or other schemes.
QString loadableIcon(const std::optional<QString> &iconUrl) {
    if (!iconUrl)
        return {};
    const QUrl url(*iconUrl);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") ? *iconUrl : QString();
}

// The name's first letter or digit, upper case.
QString initialOf(const QString &name) {
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            return c.toUpper();
    return {};
}

} // namespace

QHash<int, QByteArray> AppRow::roleNames() {
    return {{NameRole, "name"}, {InitialRole, "initial"}, {IconRole, "icon"}};
}

QVariant AppRow::value(Role role) const {
    switch (role) {
    case NameRole:
        return app.name();
    case InitialRole:
        return initialOf(app.name());
    case IconRole:
        return loadableIcon(app.iconUrl());
    }
    return {};
}
