/*
 * Computes AWS Signature Version 4 for a request. The request is normalised into a canonical text,
 * the hash of that text joins the time and scope in the string to sign, and a key derived from the
 * secret signs it. The functions in sigv4 expose the stages one by one, while authorization() runs
 * them all and builds the canonical request once. Most texts are written by Writer into buffers
 * sized beforehand, so a size formula and the writes it covers must change together.
 */
#include "infrastructures/sts/sigv4_signer.h"

#include "infrastructures/sts/sha256.h"

#include <QVarLengthArray>
#include <algorithm>
#include <numeric>

namespace {

constexpr QByteArrayView algorithm = "AWS4-HMAC-SHA256";
// The leading slash is part of the constant, so the size formula for the scope counts just the two
// other slashes.
constexpr QByteArrayView scopeTerminator = "/aws4_request";

// Leaves bytes outside A to Z alone and ignores the locale. The length stays the same, which the
// buffer sizes rely on.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The bytes QByteArray::simplified() treats as white space.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Byte order of the lower-cased names, shorter first on a common prefix.
int compareLowered(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // char may be signed, and then a byte such as 0xC3 would be negative and sort before the
        // letters.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Fills a buffer sized beforehand: QByteArray's appends each take its general insert path,
// which cost more than the rest of building a canonical request.
struct Writer {
    // The next byte to write. No end is checked, so the buffer must be large enough and must not
    // be reallocated while the Writer is in use.
    char *at;

    Writer &operator<<(QByteArrayView bytes) {
        at = std::copy(bytes.begin(), bytes.end(), at);
        return *this;
    }
    Writer &operator<<(char c) {
        *at++ = c;
        return *this;
    }
    void lowered(QByteArrayView text) {
        at = std::transform(text.begin(), text.end(), at, asciiLower);
    }
    // Ends trimmed, inner runs of white space made one space.
    void simplified(QByteArrayView value) {
        const char *from = value.begin();
        bool first = true;
        // The space goes before a word, not after it, so nothing trails. For "  a \t b " the first
        // pass writes a, the second a space and b, and the third finds the end. A blank value
        // writes nothing.
        while ((from = std::find_if_not(from, value.end(), isSpace)) != value.end()) {
            const char *const wordEnd = std::find_if(from, value.end(), isSpace);
            if (!first)
                *this << ' ';
            *this << QByteArrayView(from, wordEnd);
            from = wordEnd;
            first = false;
        }
    }
};

// The view does not own the bytes: a view of a temporary digest is valid only until the end of the
// full expression.
QByteArrayView viewOf(const Sha256Digest &digest) {
    return {digest.data(), qsizetype(digest.size())};
}

QByteArrayView viewOf(const std::array<char, 64> &hex) {
    return {hex.data(), qsizetype(hex.size())};
}

// Sorts the parameters and gives each an equals sign: "b=2&a&&b=1" becomes "a=&b=1&b=2". Nothing
// is percent-encoded here, so the query must come encoded. The split is at the first equals sign,
// and later ones stay in the value.
QByteArray canonicalQuery(const QByteArray &query) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        pairs.append(equals < 0 ? std::pair{pair, QByteArray()}
                                : std::pair{pair.left(equals), pair.mid(equals + 1)});
    }
    // Sorts by name, then value. Sorting the raw strings would differ: "a-b=1" would come before
    // "a=1" because '-' is below '=', while the name "a" belongs before "a-b".
    std::sort(pairs.begin(), pairs.end());
    QByteArray canonical;
    for (const auto &[name, value] : pairs) {
        if (!canonical.isEmpty())
            canonical += '&';
        canonical += name + '=' + value;
    }
    return canonical;
}

// The canonical request, and where in it the signed header names are, which the Authorization
// header repeats.
struct Canonical {
    QByteArray text;
    // Offsets, unlike pointers, stay right when text is copied or moved.
    qsizetype namesAt = 0;
    qsizetype namesSize = 0;

    QByteArrayView names() const { return QByteArrayView(text).sliced(namesAt, namesSize); }
};

Canonical canonicalOf(const SignableRequest &request) {
    const auto &headers = request.headers;
    // Sorting positions, not pairs, keeps the headers uncopied; the position breaks ties so
    // that repeated headers keep their order.
    QVarLengthArray<qsizetype, 16> order(headers.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int names = compareLowered(headers[a].first, headers[b].first);
        return names != 0 ? names < 0 : a < b;
    });
    // Takes a place in the sorted order, not an index into headers. It finds all repeats because
    // sorting has made equal names adjacent.
    const auto sameNameAsPrevious = [&](qsizetype i) {
        return i > 0 && compareLowered(headers[order[i - 1]].first, headers[order[i]].first) == 0;
    };
    const QByteArray query = request.query.isEmpty() ? QByteArray() : canonicalQuery(request.query);

    // An upper bound: each name is written twice with at most three separators, values only
    // shrink; the rest is the path's default and six separators.
    qsizetype size =
        request.method.size() + request.path.size() + query.size() + request.payloadHash.size() + 7;
    // The three separators are the colon, the newline and the semicolon. Host with example.org
    // reserves 2 * 4 + 11 + 3 = 22 bytes and uses 17 for its line and 4 or 5 in the name list.
    for (const auto &[name, value] : headers)
        size += 2 * name.size() + value.size() + 3;
    Canonical canonical;
    canonical.text.resize(size);
    Writer out{canonical.text.data()};

    out << request.method << '\n';
    out << (request.path.isEmpty() ? QByteArrayView("/") : QByteArrayView(request.path)) << '\n';
    out << query << '\n';
    // Marks where the current name's value starts, so that a repeated header can tell whether
    // anything has been written for it yet.
    const char *valueAt = out.at;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto &[name, value] = headers[order[i]];
        // Repeated headers are joined on one line. Values "1", "" and "2" give "1,,2", while ""
        // and "2" give "2".
        if (sameNameAsPrevious(i)) {
            // Empty values ahead of the first non-empty one leave no comma: signatures made
            // before stay the same.
            if (out.at > valueAt)
                out << ',';
        } else {
            out.lowered(name);
            out << ':';
            valueAt = out.at;
        }
        out.simplified(value);
        // The line ends after the last header of a name, which takes a look at the next one.
        if (i + 1 == order.size() || !sameNameAsPrevious(i + 1))
            out << '\n';
    }
    // The empty line that separates the headers from the list of their names.
    out << '\n';
    canonical.namesAt = out.at - canonical.text.data();
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (sameNameAsPrevious(i))
            continue;
        // Position 0 is never a repeat, so a name has been written before whenever i is above 0.
        if (i > 0)
            out << ';';
        out.lowered(headers[order[i]].first);
    }
    canonical.namesSize = out.at - canonical.text.data() - canonical.namesAt;
    out << '\n' << request.payloadHash;
    Q_ASSERT(out.at - canonical.text.data() <= size);
    // The size was an upper bound. Bytes left beyond the end would be hashed with the request and
    // change the signature.
    canonical.text.truncate(out.at - canonical.text.data());
    return canonical;
}

QByteArrayView dateOf(const SigningScope &scope) {
    // Takes the yyyyMMdd part of the time stamp. first() must not be asked for more than there is,
    // hence the min for a shorter or empty stamp.
    return QByteArrayView(scope.amzDate).first(std::min<qsizetype>(8, scope.amzDate.size()));
}

// Must match writeCredentialScope byte for byte. An eight-digit date with us-east-1 and sts gives
// 8 + 9 + 3 + 13 + 2 = 35.
qsizetype credentialScopeSize(const SigningScope &scope) {
    return dateOf(scope).size() + scope.region.size() + scope.service.size() +
           scopeTerminator.size() + 2;
}

void writeCredentialScope(Writer &out, const SigningScope &scope) {
    out << dateOf(scope) << '/' << scope.region << '/' << scope.service << scopeTerminator;
}

QByteArray stringToSignOf(const SigningScope &scope, QByteArrayView canonicalRequest) {
    const std::array<char, 64> hash = toHex(sha256(canonicalRequest));
    // An exact size, not a bound: the buffer is uninitialized and is not truncated afterwards. The
    // 3 counts the newlines after the algorithm, the time stamp and the scope; with a 35-byte
    // scope the total is 16 + 16 + 35 + 64 + 3 = 134.
    QByteArray text(algorithm.size() + scope.amzDate.size() + credentialScopeSize(scope) +
                        qsizetype(hash.size()) + 3,
                    Qt::Uninitialized);
    Writer out{text.data()};
    out << algorithm << '\n' << scope.amzDate << '\n';
    writeCredentialScope(out, scope);
    out << '\n' << viewOf(hash);
    return text;
}

// Each HMAC result is the key of the next, so the order of date, region, service and terminator is
// fixed. The key depends on the secret and the scope but not on the request.
Sha256Digest signingKeyOf(const QString &secretAccessKey, const SigningScope &scope) {
    const QByteArray secret = "AWS4" + secretAccessKey.toUtf8();
    Sha256Digest key = hmacSha256(secret, dateOf(scope));
    key = hmacSha256(viewOf(key), scope.region);
    key = hmacSha256(viewOf(key), scope.service);
    return hmacSha256(viewOf(key), "aws4_request");
}

QByteArray hexOf(const Sha256Digest &digest) {
    // The hex array is a temporary, so its bytes are copied before the statement ends.
    return viewOf(toHex(digest)).toByteArray();
}

} // namespace

namespace sigv4 {

QByteArray amzDate(const QDateTime &time) {
    // The Z is a quoted literal, not a computed zone, so the time has to be converted to UTC
    // first.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray hexSha256(QByteArrayView data) {
    return hexOf(sha256(data));
}

QByteArray canonicalRequest(const SignableRequest &request) {
    return canonicalOf(request).text;
}

QByteArray signedHeaders(const SignableRequest &request) {
    // names() points into the temporary Canonical, so the copy must be made in this same
    // statement.
    return canonicalOf(request).names().toByteArray();
}

QByteArray credentialScope(const SigningScope &scope) {
    QByteArray text(credentialScopeSize(scope), Qt::Uninitialized);
    Writer out{text.data()};
    writeCredentialScope(out, scope);
    return text;
}

QByteArray stringToSign(const SigningScope &scope, const QByteArray &canonicalRequest) {
    return stringToSignOf(scope, canonicalRequest);
}

QByteArray signingKey(const QString &secretAccessKey, const SigningScope &scope) {
    return viewOf(signingKeyOf(secretAccessKey, scope)).toByteArray();
}

// Expects the raw key bytes that signingKey returns, not their hex form.
QByteArray signature(const QByteArray &signingKey, const QByteArray &stringToSign) {
    return hexOf(hmacSha256(signingKey, stringToSign));
}

QByteArray authorization(const SignableRequest &request, const SigningKeys &keys,
                         const SigningScope &scope) {
    // Inside this function the constants signedHeaders and signature hide the namespace's
    // functions of the same names.
    static constexpr QByteArrayView credential = " Credential=";
    static constexpr QByteArrayView signedHeaders = ", SignedHeaders=";
    static constexpr QByteArrayView signature = ", Signature=";
    const Canonical canonical = canonicalOf(request);
    const QByteArray toSign = stringToSignOf(scope, canonical.text);
    const std::array<char, 64> signatureHex =
        toHex(hmacSha256(viewOf(signingKeyOf(keys.secretAccessKey, scope)), toSign));
    const QByteArray accessKeyId = keys.accessKeyId.toUtf8();

    // Again an exact size that has to follow the writes below; the 1 is the slash between key id
    // and scope. The key id is converted beforehand so that bytes are counted, not UTF-16 units.
    QByteArray header(algorithm.size() + credential.size() + accessKeyId.size() + 1 +
                          credentialScopeSize(scope) + signedHeaders.size() +
                          canonical.names().size() + signature.size() +
                          qsizetype(signatureHex.size()),
                      Qt::Uninitialized);
    Writer out{header.data()};
    out << algorithm << credential << accessKeyId << '/';
    writeCredentialScope(out, scope);
    out << signedHeaders << canonical.names() << signature << viewOf(signatureHex);
    return header;
}

} // namespace sigv4
