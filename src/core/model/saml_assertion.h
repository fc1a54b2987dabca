#pragma once

#include <QString>

// The portal's SAML response for one application, handed to STS exactly as received.
class SamlAssertion {
public:
    explicit SamlAssertion(QString data) : _data(std::move(data)) {}

    const QString &data() const { return _data; }

private:
    QString _data;
};
