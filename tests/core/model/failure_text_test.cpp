/*
 * Checks the text shown to the user for a failure, which depends on the kind of error and on where
 * it happened. Rows pair an error object with a place and the exact expected line, and the test
 * asks for that line twice: once from the error itself and once from the same error thrown and
 * caught again. A separate case covers an exception from outside the Error family.
 */
#include "core/auth/sign_in.h"
#include "core/model/failure_text.h"

#include <QTest>
#include <memory>
#include <stdexcept>

Q_DECLARE_METATYPE(FailedAt)
Q_DECLARE_METATYPE(std::shared_ptr<Error>)

// The one line the window and the commands both show for each kind of failure.
class FailureTextTest : public QObject {
    Q_OBJECT

private slots:
    void eachKind_data() {
        // Held through the base so that one column can carry different kinds without slicing them.
        // The rows convert to std::shared_ptr<Error> explicitly because a value's type has to
        // match the column's exactly.
        QTest::addColumn<std::shared_ptr<Error>>("error");
        QTest::addColumn<FailedAt>("where");
        QTest::addColumn<QString>("text");
        const auto unreachable =
            std::make_shared<NetworkError>(QStringLiteral("127.0.0.1 refused the connection"));
        QTest::newRow("portal unreachable")
            << std::shared_ptr<Error>(unreachable) << FailedAt::Portal
            << "The request to the portal failed: 127.0.0.1 refused the connection";
        QTest::newRow("STS unreachable")
            << std::shared_ptr<Error>(unreachable) << FailedAt::Sts
            << "The request to AWS STS failed: 127.0.0.1 refused the connection";
        QTest::newRow("sign-in server unreachable")
            << std::shared_ptr<Error>(unreachable) << FailedAt::SignIn
            << "Sign-in failed: 127.0.0.1 refused the connection";
        // No answer at all: who could not be reached, and why in a few words.
        const auto refused = std::make_shared<UnreachableError>("127.0.0.1", "connection refused",
                                                                "127.0.0.1 refused the connection");
        // Host and reason are put together into the sentence; the third argument, the error's own
        // message, does not appear in it.
        QTest::newRow("portal not reached")
            << std::shared_ptr<Error>(refused) << FailedAt::Portal
            << "could not reach the portal at 127.0.0.1: connection refused";
        QTest::newRow("STS not reached")
            << std::shared_ptr<Error>(refused) << FailedAt::Sts
            << "could not reach AWS STS at 127.0.0.1: connection refused";
        QTest::newRow("sign-in server not reached")
            << std::shared_ptr<Error>(std::make_shared<UnreachableError>(
                   "idp.invalid", "the name does not resolve", "idp.invalid was not found"))
            << FailedAt::SignIn
            << "could not reach the sign-in server at idp.invalid: the name does not resolve";
        // The service's own refusal reads the same wherever it is shown.
        QTest::newRow("STS refuses")
            << std::shared_ptr<Error>(std::make_shared<StsServiceError>(
                   "Sender", "AccessDenied", "Not authorized to perform sts:Assume"))
            << FailedAt::Sts
            << "AWS STS refused: AccessDenied: Not authorized to perform sts:Assume";
        // With a host and a status given, both enter the text; the row above gives neither and
        // shows only code and message. Sender is left out in both.
        QTest::newRow("STS at a host refuses")
            << std::shared_ptr<Error>(std::make_shared<StsServiceError>(
                   "Sender", "AccessDenied", "Not authorized", "sts.amazonaws.com", 403))
            << FailedAt::Sts
            << "AWS STS at sts.amazonaws.com refused: HTTP 403 AccessDenied: Not authorized";
        // A FormatError gets an introduction naming the place here, while the credentials file row
        // below shows the same kind bare, so the place decides as well as the type.
        QTest::newRow("portal answer not JSON")
            << std::shared_ptr<Error>(
                   std::make_shared<FormatError>(QStringLiteral("portal answer is not JSON")))
            << FailedAt::Portal
            << "The answer from the portal could not be read: portal answer is not JSON";
        QTest::newRow("STS answer of the wrong form")
            << std::shared_ptr<Error>(
                   std::make_shared<TypeError>(QStringLiteral("member \"data\" is not a text")))
            << FailedAt::Sts
            << "The answer from AWS STS could not be read: member \"data\" is not a text";
        // The file's own errors name the file and line and stand as they are.
        QTest::newRow("credential value refused by the file")
            << std::shared_ptr<Error>(std::make_shared<FormatError>(
                   QStringLiteral("a credential value holds a control character")))
            << FailedAt::CredentialsFile << "a credential value holds a control character";
        // The message already says what happened, so nothing is put in front of it, and the same
        // goes for the cancelled sign-in below.
        QTest::newRow("portal status")
            << std::shared_ptr<Error>(std::make_shared<HttpStatusError>(
                   500, QStringLiteral("The portal answered with HTTP status 500")))
            << FailedAt::Portal << "The portal answered with HTTP status 500";
        QTest::newRow("sign-in cancelled")
            << std::shared_ptr<Error>(std::make_shared<SignInError>(
                   QStringLiteral("The sign-in was cancelled before it finished")))
            << FailedAt::SignIn << "The sign-in was cancelled before it finished";
    }
    void eachKind() {
        QFETCH(std::shared_ptr<Error>, error);
        QFETCH(FailedAt, where);
        QFETCH(QString, text);
        QCOMPARE(failureText(*error, where), text);
        // As a future hands it on: rethrown as its own kind.
        try {
            // raise throws the object as its real type. A plain throw of *error would copy only
            // the Error part, and failureText could no longer tell the kinds apart.
            error->raise();
        } catch (...) {
            QCOMPARE(failureText(std::current_exception(), where), text);
        }
    }

    // What is not one of our errors never shows its own text.
    void otherFailure() {
        // Not even the place is named: the call passes Portal, yet the fixed sentence does not
        // mention the portal.
        QCOMPARE(failureText(std::make_exception_ptr(std::runtime_error("internal detail")),
                             FailedAt::Portal),
                 QStringLiteral("Something went wrong"));
    }
};

QTEST_GUILESS_MAIN(FailureTextTest)
#include "failure_text_test.moc"
