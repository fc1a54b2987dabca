/*
 * Helpers that turn the effects of an STS call into plain strings a test can compare: outcomeOf
 * flattens a future's result or exception into one line, and StdoutCapture gathers what is printed
 * while it lives.
 */
#pragma once

#include "domains/errors.h"
#include "infrastructures/sts/sts_client.h"
#include "support/error_kind.h"

#include <QFuture>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// What a finished call ended with, as one comparable line.
inline QString outcomeOf(const QFuture<AssumeRoleWithSamlResponse> &future) {
    try {
        // Waits if the call is still running, and rethrows the exception stored in the future,
        // which the handlers below turn into text.
        const AssumeRoleWithSamlResponse response = future.result();
        if (!response.credentials)
            return QStringLiteral("no credentials");
        const Credentials &c = *response.credentials;
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(c.AccessKeyId, c.Expiration.toString(Qt::ISODateWithMs),
                 c.Expiration.timeSpec() == Qt::UTC ? "UTC" : "not UTC", c.SecretAccessKey,
                 c.SessionToken);
    } catch (const StsServiceError &error) {
        return QStringLiteral("StsServiceError %1 %2: %3")
            .arg(error.type(), error.code(), error.message());
    } catch (const InvalidArgumentError &error) {
        return QStringLiteral("InvalidArgumentError %1: %2").arg(error.name(), error.message());
    } catch (const RangeError &error) {
        return QStringLiteral("RangeError: ") + error.message();
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
}

// Collects what the process writes to its standard output meanwhile.
class StdoutCapture {
public:
    // Redirects the file descriptor itself, so output that bypasses stdio is caught too. The flush
    // first sends earlier buffered text to the real output.
    StdoutCapture() {
        _file.open();
        std::fflush(stdout);
        _saved = ::dup(STDOUT_FILENO);
        ::dup2(_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { finish(); }
    // Restores the output and returns the text. _saved at -1 marks that as done, so a second call,
    // or the destructor, only returns the stored text.
    QString finish() {
        if (_saved >= 0) {
            std::fflush(stdout);
            ::dup2(_saved, STDOUT_FILENO);
            ::close(_saved);
            _saved = -1;
            // The duplicated descriptor shares its offset with _file, so writing has left it at
            // the end.
            _file.seek(0);
            _text = QString::fromUtf8(_file.readAll());
        }
        return _text;
    }

private:
    QTemporaryFile _file;
    int _saved = -1;
    QString _text;
};
