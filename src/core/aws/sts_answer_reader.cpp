/*
 * Turns the XML body of an STS answer into a response or an exception. The body is checked for
 * size and encoding and read into a tree of Element, from which the later functions pick children
 * by name. The root's name alone tells a refusal from a result, as the HTTP status is not known
 * here. Fields that the response does not carry are still checked, so that an incomplete answer is
 * rejected.
 */
#include "core/aws/sts_answer_reader.h"

#include "core/model/errors.h"
#include "core/text/strict_utf8.h"

#include <QList>
#include <QXmlStreamReader>

namespace {

// STS answers are a few kilobytes; these bounds keep a hostile one from exhausting memory
// or the stack.
constexpr qsizetype maximumAnswerBytes = 1 << 20;
constexpr qsizetype maximumDepth = 32;

// One node of the parsed answer. Children are held by value, so a pointer or reference from child
// or required is good only while the root it came from lives.
struct Element {
    QString name; // as written, prefix included
    QString localName;
    QString text; // all text beneath, in document order
    QList<Element> children;

    // Looks at direct children only and returns the first match. The name is compared as written,
    // so an element x:Arn is not found as Arn.
    const Element *child(QLatin1StringView wanted) const {
        for (const Element &element : children)
            if (element.name == wanted)
                return &element;
        return nullptr;
    }
    const Element &required(QLatin1StringView wanted) const {
        const Element *element = child(wanted);
        if (!element)
            throw FormatError(QStringLiteral("STS answer: %1 lacks %2").arg(name, wanted));
        return *element;
    }
};

Element parseDocument(const QByteArray &body) {
    if (body.size() > maximumAnswerBytes)
        throw FormatError(QStringLiteral("STS answer is too large"));
    const std::optional<QString> text = decodeStrictUtf8(body);
    if (!text)
        throw FormatError(QStringLiteral("STS answer is not UTF-8"));

    QXmlStreamReader reader(*text);
    // The path from the root to the current element: a start tag pushes, an end tag pops. The last
    // one popped is the root.
    QList<Element> open;
    std::optional<Element> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Checked before the push, so 32 open elements are allowed and the start of a 33rd
            // throws.
            if (open.size() == maximumDepth)
                throw FormatError(QStringLiteral("STS answer is nested too deeply"));
            open.append({reader.qualifiedName().toString(), reader.name().toString(), {}, {}});
            break;
        case QXmlStreamReader::EndElement: {
            // There is always an element to take: the reader reports an unmatched end tag as an
            // error, not as EndElement.
            Element closed = open.takeLast();
            if (open.isEmpty()) {
                root = std::move(closed);
            } else {
                // A child's text joins its parent's when the child closes, before any text that
                // follows it, which keeps document order: for a, child b, then c, the parent's
                // text is abc. It has to be copied before closed is moved from.
                open.last().text += closed.text;
                open.last().children.append(std::move(closed));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last().text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            throw FormatError(QStringLiteral("STS answer holds an unresolved entity"));
        default:
            break;
        }
    }
    // An error also ends the loop, and it may come after the root was closed. It is therefore
    // checked before root, or a document with rubbish behind its root would pass.
    if (reader.hasError())
        throw FormatError(QStringLiteral("STS answer is not well-formed XML: ") +
                          reader.errorString());
    if (!root)
        throw FormatError(QStringLiteral("STS answer has no root element"));
    return std::move(*root);
}

// Real STS puts Error under the root; moto, when it checks signatures, nests it in Errors.
[[noreturn]] void throwServiceError(const Element &root) {
    const Element *error = root.child(QLatin1StringView("Error"));
    if (const Element *errors = root.child(QLatin1StringView("Errors")); !error && errors)
        error = errors->child(QLatin1StringView("Error"));
    if (!error)
        throw FormatError(QStringLiteral("STS answer: ErrorResponse lacks Error"));
    // An Error that lacks one of these three is reported as a FormatError, thrown by required
    // before the service error is built.
    throw StsServiceError(error->required(QLatin1StringView("Type")).text,
                          error->required(QLatin1StringView("Code")).text,
                          error->required(QLatin1StringView("Message")).text);
}

// Returns the time in UTC: 12:00:00+02:00 becomes 10:00, while 12:00:00 without a zone stays
// 12:00, because setTimeSpec changes the meaning of the clock reading and not the reading itself.
QDateTime readExpiration(const QString &text) {
    QDateTime expiration = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!expiration.isValid())
        throw FormatError(QStringLiteral("STS answer: Expiration is not an ISO 8601 time"));
    // STS always means UTC; a time without a zone is not the user's local time.
    if (expiration.timeSpec() == Qt::LocalTime)
        expiration.setTimeSpec(Qt::UTC);
    return expiration.toUTC();
}

// The expiry goes in twice, as a parsed time and as the text STS sent. All four elements are
// required.
Credentials readCredentials(const Element &element) {
    const QString &expiration = element.required(QLatin1StringView("Expiration")).text;
    return {element.required(QLatin1StringView("AccessKeyId")).text, readExpiration(expiration),
            element.required(QLatin1StringView("SecretAccessKey")).text,
            element.required(QLatin1StringView("SessionToken")).text, expiration};
}

} // namespace

AssumeRoleWithSamlResponse readAssumeRoleWithSamlAnswer(const QByteArray &body) {
    const Element root = parseDocument(body);
    if (root.localName == QLatin1String("ErrorResponse"))
        throwServiceError(root);

    const Element &result = root.required(QLatin1StringView("AssumeRoleWithSAMLResult"));
    // AssumedRoleUser may be absent, but when present it must be complete. Its values are not
    // passed on.
    if (const Element *user = result.child(QLatin1StringView("AssumedRoleUser"))) {
        user->required(QLatin1StringView("Arn"));
        user->required(QLatin1StringView("AssumedRoleId"));
    }
    if (const Element *size = result.child(QLatin1StringView("PackedPolicySize"))) {
        bool isInteger = false;
        size->text.toLongLong(&isInteger);
        if (!isInteger)
            throw FormatError(QStringLiteral("STS answer: PackedPolicySize is not an integer"));
    }
    AssumeRoleWithSamlResponse response;
    // Credentials may be absent too; response.credentials is then left unset, and the caller has
    // to look before using it.
    if (const Element *credentials = result.child(QLatin1StringView("Credentials")))
        response.credentials = readCredentials(*credentials);
    return response;
}
