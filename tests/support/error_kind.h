#pragma once

#include "core/model/errors.h"

#include <QString>
#include <exception>
#include <functional>

// The kind of a failure as one comparable word: the error's class name.
inline QString errorKindOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TypeError &) {
        return QStringLiteral("TypeError");
    } catch (const FormatError &) {
        return QStringLiteral("FormatError");
    } catch (const RangeError &) {
        return QStringLiteral("RangeError");
    } catch (const NetworkError &) {
        return QStringLiteral("NetworkError");
    } catch (const HttpStatusError &) {
        return QStringLiteral("HttpStatusError");
    } catch (const FileError &) {
        return QStringLiteral("FileError");
    } catch (const InvalidArgumentError &) {
        return QStringLiteral("InvalidArgumentError");
    } catch (const StsServiceError &) {
        return QStringLiteral("StsServiceError");
    } catch (const LongTermKeysError &) {
        return QStringLiteral("LongTermKeysError");
    } catch (const UnusableCredentialsError &) {
        return QStringLiteral("UnusableCredentialsError");
    } catch (const Error &) {
        return QStringLiteral("Error");
    } catch (...) {
        return QStringLiteral("other failure");
    }
}

// The kind of error that run throws, or the empty text when it throws none.
inline QString errorKind(const std::function<void()> &run) {
    try {
        run();
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
    return {};
}
