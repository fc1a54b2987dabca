/*
 * Copies a config file's text line by line, leaving out the credential entries of the default
 * profile. readFileStructure hands each line to the lambda, and two flags carry state from line to
 * line: a header sets inDefault, and an entry sets dropping, which also decides the fate of its
 * continuation lines.
 */
#include "core/aws/files/config_without_credentials.h"

#include "core/aws/files/file_structure.h"

namespace {

constexpr QByteArrayView credentialKeys[] = {
    "aws_access_key_id",  "aws_secret_access_key", "aws_session_token",
    "aws_security_token", "credential_process",    "credential_source",
    "role_arn",           "source_profile",        "web_identity_token_file",
    "sso_session",        "sso_start_url",         "sso_account_id",
    "sso_role_name"};

bool isCredentialKey(QByteArrayView key) {
    for (const QByteArrayView credentialKey : credentialKeys)
        if (sameKey(key, credentialKey))
            return true;
    return false;
}

// The names botocore reads as the default profile in a config file, with the section of
// defaults that configparser gives every section.
bool givesDefaultProfile(QByteArrayView section) {
    if (section == "default" || section == "DEFAULT")
        return true;
    // The bare word "profile" has 7 bytes; refusing it here guarantees that rest holds at least
    // one byte for front().
    if (!section.startsWith("profile") || section.size() == 7)
        return false;
    QByteArrayView rest = section.sliced(7);
    // Without a blank after the word, as in [profiledefault], the section is an unrelated one.
    if (rest.front() != ' ' && rest.front() != '\t')
        return false;
    rest = rest.trimmed();
    // The size test keeps a single quote character from counting as both ends. For [profile
    // "default"], rest goes from "default" in quotes to the bare word.
    if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') &&
        rest.back() == rest.front())
        rest = rest.sliced(1, rest.size() - 2);
    return rest == "default";
}

} // namespace

QByteArray configWithoutDefaultCredentials(QByteArrayView text) {
    QByteArray kept;
    kept.reserve(text.size());
    bool inDefault = false;
    bool dropping = false;
    readFileStructure(text, [&](const FileLine &line) {
        switch (line.kind) {
        case FileLine::Kind::Header:
            inDefault = givesDefaultProfile(line.name);
            dropping = false;
            break;
        case FileLine::Kind::Entry:
            dropping = inDefault && isCredentialKey(line.name);
            break;
        // A value may run over several lines; keeping these without their entry would attach them
        // to the entry before it.
        case FileLine::Kind::Continuation:
            if (dropping)
                return;
            break;
        // Kept even inside a dropped entry, and dropping is left as it is, so a continuation after
        // a comment still goes.
        case FileLine::Kind::Blank:
        case FileLine::Kind::Comment:
            kept += text.sliced(line.start, line.next - line.start);
            return;
        }
        if (!dropping)
            kept += text.sliced(line.start, line.next - line.start);
    });
    return kept;
}
