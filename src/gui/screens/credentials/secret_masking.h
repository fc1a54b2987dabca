#pragma once

#include <QString>

// The credentials-file text with the values of the secret keys (aws_secret_access_key,
// aws_session_token, aws_security_token) of every profile hidden: eight dots and, for a value
// long enough that they give nothing away, its last four characters. Keys are matched as the
// AWS tools match them (case and surrounding spaces ignored, "=" or ":" as delimiter), and a
// secret's continuation lines are hidden whole. Everything else, line breaks included, stays.
QString maskSecrets(const QString &fileText);
