#pragma once

#include <QString>

class TestCa;

// Writes other.pem and other.key into folder: a server certificate that ca signed, valid only
// for subjectAltName (openssl's form, "DNS:a.test,IP:…").
bool certificateFor(const TestCa &ca, const QString &folder, const QString &subjectAltName);
