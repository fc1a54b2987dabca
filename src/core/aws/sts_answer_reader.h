#pragma once

#include "core/aws/assume_role_with_saml_response.h"

#include <QByteArray>

// Reads an AssumeRoleWithSAML answer body, whatever its HTTP status. Throws StsServiceError
// for an ErrorResponse and FormatError for anything else that is not a valid answer.
AssumeRoleWithSamlResponse readAssumeRoleWithSamlAnswer(const QByteArray &body);
