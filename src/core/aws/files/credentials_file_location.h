#pragma once

#include <QProcessEnvironment>
#include <QString>

// The shared credentials file that the AWS tools read and write: AWS_SHARED_CREDENTIALS_FILE
// with "$NAME", "${NAME}" and then a leading "~" or "~user" expanded as botocore expands them,
// else $HOME/.aws/credentials. Empty when there is none: the variable set to the empty text
// (they then read no file), or no variable and no HOME.
QString credentialsFilePath(const QProcessEnvironment &environment);

// The AWS config file, by the same rules: AWS_CONFIG_FILE, else $HOME/.aws/config.
QString configFilePath(const QProcessEnvironment &environment);
