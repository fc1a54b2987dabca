/*
 * Turns a stored exception into one display line by rethrowing it and letting the first matching
 * handler pick the text.
 */
#include "failure_reason.h"

#include "domains/errors.h"

QString failureReason(std::exception_ptr failure) {
    try {
        // The pointer must not be null. Handlers are tried from the top, so the general Error one
        // stays below those with their own wording.
        std::rethrow_exception(failure);
    } catch (const StsServiceError &error) {
        return QStringLiteral("AWS refused: %1: %2").arg(error.code(), error.message());
    } catch (const HttpStatusError &error) {
        return error.message();
    } catch (const NetworkError &error) {
        return error.message();
    } catch (const TypeError &) {
        return QStringLiteral("The answer could not be read: it is not in the expected form");
    } catch (const FormatError &) {
        return QStringLiteral("The answer could not be read: it is not valid text");
    } catch (const Error &error) {
        return error.message();
    } catch (...) {
        return QStringLiteral("Something went wrong");
    }
}
