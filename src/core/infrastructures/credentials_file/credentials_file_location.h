#pragma once

#include <QProcessEnvironment>
#include <QString>

// The shared credentials file that the AWS tools read: AWS_SHARED_CREDENTIALS_FILE (a leading
// "~" meaning HOME, as they expand it), else $HOME/.aws/credentials. Empty when there is none:
// the variable set to the empty text (they then read no file), or no variable and no HOME.
QString credentialsFilePath(const QProcessEnvironment &environment);
