#include "profile_update.h"

namespace {

// The line as the AWS tools see it: they read CR LF as one line break.
QStringView withoutCr(QStringView line) {
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

bool isSectionHeader(QStringView line) {
    return line.startsWith(u'[') && line.endsWith(u']');
}

bool isHeaderOf(QStringView line, QStringView profile) {
    return line.size() == profile.size() + 2 && line.front() == u'[' && line.back() == u']' &&
           line.sliced(1, profile.size()) == profile;
}

// The file's line ending is that of its first line break. A text without one counts as LF,
// unless it ends in a CR: the line feed added behind it makes that first break a CR LF.
bool usesCrLf(QStringView text) {
    const qsizetype firstLf = text.indexOf(u'\n');
    if (firstLf < 0)
        return text.endsWith(u'\r');
    return firstLf > 0 && text.at(firstLf - 1) == u'\r';
}

// Where the line starting at start ends: at its line feed, or at the end of the text.
qsizetype lineEnd(QStringView text, qsizetype start) {
    const qsizetype lf = text.indexOf(u'\n', start);
    return lf < 0 ? text.size() : lf;
}

} // namespace

QString updateProfile(QString fileText, const QString &profile, const Credentials &credentials) {
    const QStringView text(fileText);
    const QStringView cr = usesCrLf(text) ? QStringView(u"\r") : QStringView();
    const QStringView keyNames[] = {u"aws_access_key_id = ", u"aws_secret_access_key = ",
                                    u"aws_session_token = "};
    const QString *keyValues[] = {&credentials.AccessKeyId, &credentials.SecretAccessKey,
                                  &credentials.SessionToken};

    // Lines are cut at "\n" and keep their CR, so in a CR LF file every line that a line break
    // follows carries its CR. The section's body runs from its header to the next other
    // header; repeats of its own header within it are neither body nor its end.
    qsizetype headerEnd = -1; // end of the profile's first header line
    qsizetype bodyEnd = -1;   // end of the last body line
    qsizetype start = 0;
    qsizetype end = lineEnd(text, 0);
    for (;;) {
        const QStringView line = withoutCr(text.sliced(start, end - start));
        if (isHeaderOf(line, profile)) {
            if (headerEnd < 0)
                headerEnd = end;
        } else if (headerEnd >= 0 && isSectionHeader(line)) {
            break;
        } else if (headerEnd >= 0) {
            bodyEnd = end;
        }
        if (end == text.size())
            break;
        start = end + 1;
        end = lineEnd(text, start);
    }

    // The replaced range [from, to) and what goes in its place.
    qsizetype from = 0;
    qsizetype to = 0;
    bool closeLast = false; // the key lines end with a line break and an empty line follows
    QString middle;
    const auto addKeys = [&] {
        for (int k = 0; k < 3; ++k) {
            middle += keyNames[k];
            middle += *keyValues[k];
            if (k < 2 || closeLast) {
                middle += cr;
                middle += u'\n';
            }
        }
        if (closeLast) {
            middle += cr;
            middle += u'\n';
        }
    };
    qsizetype length = 3 * 32 + profile.size();
    for (const QString *value : keyValues)
        length += value->size();
    middle.reserve(length);

    if (headerEnd < 0) {
        from = to = text.size();
        if (!text.endsWith(u'\r'))
            middle += cr;
        middle += u'\n';
        middle += cr;
        middle += u'\n';
        middle += u'[';
        middle += profile;
        middle += u']';
        middle += cr;
        middle += u'\n';
        addKeys();
    } else {
        from = headerEnd;
        to = bodyEnd >= 0 ? bodyEnd : headerEnd;
        closeLast = to < text.size();
        if (closeLast) {
            ++from;
            ++to;
        } else {
            if (!text.sliced(0, headerEnd).endsWith(u'\r'))
                middle += cr;
            middle += u'\n';
        }
        addKeys();
    }
    fileText.replace(from, to - from, middle);
    return fileText;
}
