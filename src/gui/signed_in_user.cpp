/*
 * The line shows the server's host until learnFrom meets an attribute with a session name. That
 * name then stands, whatever later attributes say, until forget clears it and makes room for
 * another.
 */
#include "gui/signed_in_user.h"

QString SignedInUser::line() const {
    if (!_name.isEmpty())
        return _name;
    return tr("Signed in at %1").arg(_settings.signIn.serverUrl.host());
}

void SignedInUser::learnFrom(const QList<Attribute> &attributes) {
    if (!_name.isEmpty())
        return;
    for (const Attribute &attribute : attributes)
        if (const std::optional<QString> name = attribute.roleSessionName()) {
            _name = *name;
            emit lineChanged();
            return;
        }
}

void SignedInUser::forget() {
    if (_name.isEmpty())
        return;
    _name.clear();
    emit lineChanged();
}
