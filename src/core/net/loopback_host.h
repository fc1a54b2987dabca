#pragma once

#include <QString>

// localhost, 127.0.0.0/8 or ::1: the hosts plain http may go to, since nothing leaves the
// machine.
bool isLoopbackHost(const QString &host);
