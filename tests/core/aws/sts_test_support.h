/*
 * Helpers that turn what a test would otherwise inspect piece by piece into plain text it can
 * compare. One reduces a finished future to a single line, whether it holds a response or an
 * exception; the other gathers the log lines of one category while it is active. The capture finds
 * its object through static members, so two captures must not overlap.
 */
#pragma once

#include "core/aws/sts_client.h"
#include "core/model/errors.h"
#include "support/error_kind.h"

#include <QFuture>
#include <QString>

// What a finished call ended with, as one comparable line.
inline QString outcomeOf(const QFuture<AssumeRoleWithSamlResponse> &future) {
    try {
        // result() rethrows the exception stored in the future, so a failed call lands in one of
        // the handlers below.
        const AssumeRoleWithSamlResponse response = future.result();
        if (!response.credentials)
            return QStringLiteral("no credentials");
        const Credentials &c = *response.credentials;
        // One arg call with five values fills them in together, so a %1 inside a secret stays as
        // it is.
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(c.AccessKeyId, c.Expiration.toString(Qt::ISODateWithMs),
                 c.Expiration.timeSpec() == Qt::UTC ? "UTC" : "not UTC", c.SecretAccessKey,
                 c.SessionToken);
    } catch (const StsServiceError &error) {
        return QStringLiteral("StsServiceError %1 %2: %3")
            .arg(error.type(), error.code(), error.message());
    } catch (const InvalidArgumentError &error) {
        return QStringLiteral("InvalidArgumentError %1: %2").arg(error.name(), error.message());
    } catch (const UnusableCredentialsError &error) {
        return QStringLiteral("UnusableCredentialsError: ") + error.message();
    } catch (const RangeError &error) {
        return QStringLiteral("RangeError: ") + error.message();
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
}

// Collects the client's diagnostic lines meanwhile, one per line; other messages pass on.
class DiagnosticCapture {
public:
    DiagnosticCapture() {
        _current = this;
        _previous = qInstallMessageHandler(&DiagnosticCapture::handle);
    }
    ~DiagnosticCapture() { finish(); }
    QString finish() {
        // Also runs from the destructor, so a second call must not install the old handler again.
        if (_current == this) {
            qInstallMessageHandler(_previous);
            _current = nullptr;
        }
        return _text;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (_current && qstrcmp(context.category, "quillmere.sts") == 0)
            _current->_text += message + u'\n';
        else
            _previous(type, context, message);
    }

    static inline DiagnosticCapture *_current = nullptr;
    static inline QtMessageHandler _previous = nullptr;
    QString _text;
};
