#include "core/aws/files/profile_update.h"

#include "core/aws/files/file_structure.h"

#include <QList>
#include <algorithm>

namespace {

// The keys an update replaces. The last only goes: older tools read it as the session token,
// and it would outlive the keys it belonged to.
constexpr QByteArrayView replacedKeys[] = {"aws_access_key_id", "aws_secret_access_key",
                                           "aws_session_token", "aws_security_token"};

bool isReplaced(QByteArrayView key) {
    return std::any_of(std::begin(replacedKeys), std::end(replacedKeys),
                       [key](QByteArrayView replaced) { return sameKey(key, replaced); });
}

struct Span {
    qsizetype start;
    qsizetype end;
};

// What an update changes, found in one reading of the file.
class UpdatePlan {
public:
    UpdatePlan(QByteArrayView text, QByteArrayView profile) : _text(text), _profile(profile) {}

    void see(const FileLine &line) {
        if (_lineBreak.isNull() && line.next > line.end)
            _lineBreak = _text.sliced(line.end, line.next - line.end);
        _endsWithBreak = line.next > line.end;
        _endsWithBlank = line.kind == FileLine::Kind::Blank;
        switch (line.kind) {
        case FileLine::Kind::Header:
            seeHeader(line);
            break;
        case FileLine::Kind::Entry:
            seeEntry(line);
            break;
        case FileLine::Kind::Continuation:
            seeContinuation(line);
            break;
        case FileLine::Kind::Blank:
        case FileLine::Kind::Comment:
            break;
        }
    }

    QByteArray updated(const Credentials &credentials) const {
        const QByteArrayView lineBreak = _lineBreak.isNull() ? QByteArrayView("\n") : _lineBreak;
        QByteArray out;
        out.reserve(_text.size() + 256 + credentials.SessionToken.size() + _profile.size());
        if (!_found) {
            out.append(_text);
            if (!_text.isEmpty() && !_endsWithBreak)
                out.append(lineBreak);
            if (!_text.isEmpty() && !_endsWithBlank)
                out.append(lineBreak);
            out.append('[').append(_profile).append(']').append(lineBreak);
            appendKeyLines(out, credentials, {}, lineBreak);
            return out;
        }
        out.append(_text.first(_at));
        if (_at == _text.size() && !_endsWithBreak)
            out.append(lineBreak);
        appendKeyLines(out, credentials, _indent, lineBreak);
        qsizetype from = _at;
        for (const Span &span : _dropped) {
            out.append(_text.sliced(from, span.start - from));
            from = span.end;
        }
        out.append(_text.sliced(from));
        return out;
    }

private:
    // Where the new key lines go, and how deep they are indented: as deep as the entry at or
    // before them, or the header behind them, so that no line around them changes kind.
    enum class Place { AfterHeader, AfterEntry, AtOldKey };

    void seeHeader(const FileLine &line) {
        if (_inProfile && _place == Place::AfterHeader)
            _indent = line.indent;
        _inProfile = line.name == _profile;
        _inOldKey = false;
        if (_inProfile) {
            _found = true;
            _place = Place::AfterHeader;
            _at = line.next;
            _indent = {};
        }
    }

    void seeEntry(const FileLine &line) {
        if (!_inProfile)
            return;
        _inOldKey = isReplaced(line.name);
        if (_inOldKey)
            drop(line);
        if (_place == Place::AtOldKey)
            return;
        _place = _inOldKey ? Place::AtOldKey : Place::AfterEntry;
        _at = _inOldKey ? line.start : line.next;
        _indent = line.indent;
    }

    void seeContinuation(const FileLine &line) {
        if (!_inProfile)
            return;
        if (_inOldKey)
            drop(line);
        else if (_place == Place::AfterEntry)
            _at = line.next;
    }

    void drop(const FileLine &line) {
        if (!_dropped.isEmpty() && _dropped.last().end == line.start)
            _dropped.last().end = line.next;
        else
            _dropped.append({line.start, line.next});
    }

    static void appendKeyLines(QByteArray &out, const Credentials &credentials,
                               QByteArrayView indent, QByteArrayView lineBreak) {
        const std::pair<QByteArrayView, const QString *> keys[] = {
            {"aws_access_key_id = ", &credentials.AccessKeyId},
            {"aws_secret_access_key = ", &credentials.SecretAccessKey},
            {"aws_session_token = ", &credentials.SessionToken}};
        for (const auto &[name, value] : keys)
            out.append(indent).append(name).append(value->toUtf8()).append(lineBreak);
    }

    const QByteArrayView _text;
    const QByteArrayView _profile;
    QByteArrayView _lineBreak; // the file's first
    bool _endsWithBreak = false;
    bool _endsWithBlank = false;
    bool _found = false;
    bool _inProfile = false;
    bool _inOldKey = false; // the profile's last entry is one that goes
    Place _place = Place::AfterHeader;
    qsizetype _at = 0;
    QByteArrayView _indent;
    QList<Span> _dropped; // the old key lines, in order, behind _at
};

// Some readers of the file (the JavaScript SDK's) break lines only at LF and CR LF and would
// see one line where the others see many.
QByteArray withLoneCarriageReturnsAsLineFeeds(QByteArrayView file) {
    QByteArray text = file.toByteArray();
    for (qsizetype at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', at + 1))
        if (at + 1 == text.size() || text[at + 1] != '\n')
            text[at] = '\n';
    return text;
}

} // namespace

QByteArray updateProfile(QByteArrayView file, const QString &profile,
                         const Credentials &credentials) {
    const QByteArray text = withLoneCarriageReturnsAsLineFeeds(file);
    const QByteArray name = profile.toUtf8();
    UpdatePlan plan(text, name);
    readFileStructure(text, [&plan](const FileLine &line) { plan.see(line); });
    return plan.updated(credentials);
}
