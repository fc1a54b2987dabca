#pragma once

#include <QException>
#include <QString>

// Failures travel through QFuture, which only carries QException subclasses intact.
class Error : public QException {
public:
    explicit Error(QString message) : _message(std::move(message)), _what(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _what.constData(); }
    void raise() const override { throw *this; }
    Error *clone() const override { return new Error(*this); }

private:
    QString _message;
    QByteArray _what;
};

// Gives each error kind its own raise() and clone(), so the kind survives a QFuture.
template <typename Self, typename Base = Error> class ErrorKind : public Base {
public:
    using Base::Base;
    void raise() const override { throw static_cast<const Self &>(*this); }
    Base *clone() const override { return new Self(static_cast<const Self &>(*this)); }
};

// A JSON value or member of the wrong kind.
class TypeError final : public ErrorKind<TypeError> {
    using ErrorKind::ErrorKind;
};

// Bytes that are not valid text in their encoding, or text that is not valid JSON or XML.
class FormatError final : public ErrorKind<FormatError> {
    using ErrorKind::ErrorKind;
};

// An index or a number outside its allowed range.
class RangeError final : public ErrorKind<RangeError> {
    using ErrorKind::ErrorKind;
};

// A connection, TLS or protocol failure of an HTTP exchange.
class NetworkError : public ErrorKind<NetworkError> {
    using ErrorKind::ErrorKind;
};

// No HTTP answer came from host at all; reason() says why in a few words ("connection
// refused"), message() says it as a sentence naming the host.
class UnreachableError final : public ErrorKind<UnreachableError, NetworkError> {
public:
    UnreachableError(QString host, QString reason, QString message)
        : ErrorKind(std::move(message)), _host(std::move(host)), _reason(std::move(reason)) {}
    const QString &host() const { return _host; }
    const QString &reason() const { return _reason; }

private:
    QString _host;
    QString _reason;
};

// An HTTP answer whose status the operation does not accept; message() says what was asked.
class HttpStatusError final : public ErrorKind<HttpStatusError> {
public:
    HttpStatusError(int status, QString message) : ErrorKind(std::move(message)), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};

// A file that cannot be read, written or created, or no file where one is needed.
class FileError final : public ErrorKind<FileError> {
    using ErrorKind::ErrorKind;
};

// An argument outside what an operation accepts; name() is the parameter's name.
class InvalidArgumentError final : public ErrorKind<InvalidArgumentError> {
public:
    InvalidArgumentError(QString name, QString message)
        : ErrorKind(std::move(message)), _name(std::move(name)) {}
    const QString &name() const { return _name; }

private:
    QString _name;
};

// An error answer of AWS STS; message() is the service's Message. The client adds the host
// that answered and the HTTP status, which the answer's body does not hold.
class StsServiceError final : public ErrorKind<StsServiceError> {
public:
    StsServiceError(QString type, QString code, QString message, QString host = {},
                    int httpStatus = 0)
        : ErrorKind(std::move(message)), _type(std::move(type)), _code(std::move(code)),
          _host(std::move(host)), _httpStatus(httpStatus) {}
    const QString &type() const { return _type; }
    const QString &code() const { return _code; }
    const QString &host() const { return _host; }
    int httpStatus() const { return _httpStatus; }

private:
    QString _type;
    QString _code;
    QString _host;
    int _httpStatus;
};

// The profile holds long-term keys (an access key without a session token), which may be the
// user's only copy of them: an apply replaces them only when told to.
class LongTermKeysError final : public ErrorKind<LongTermKeysError> {
public:
    LongTermKeysError(QString profile, QString keyEnding)
        : ErrorKind(QStringLiteral("the profile [%1] holds the long-term keys \u2026%2")
                        .arg(profile, keyEnding)),
          _profile(std::move(profile)), _keyEnding(std::move(keyEnding)) {}
    const QString &profile() const { return _profile; }
    // The last four characters of the access key id.
    const QString &keyEnding() const { return _keyEnding; }

private:
    QString _profile;
    QString _keyEnding;
};

// Credentials that cannot be used: a value missing or empty, or an expiration already past.
class UnusableCredentialsError final : public ErrorKind<UnusableCredentialsError> {
public:
    UnusableCredentialsError()
        : ErrorKind(QStringLiteral("AWS answered with unusable credentials")) {}
};
