#pragma once

#include <QString>

// The text that the writer probe writes in its round-th write: large enough that a kill often
// lands inside a write, and with a last line that tells which write it was.
inline QString killProbeText(int round) {
    QString text;
    for (int profile = 0; profile < 5'000; ++profile)
        text += QStringLiteral("[p%1]\naws_access_key_id = K%2\n\n").arg(profile).arg(round);
    return text + QStringLiteral("# end %1").arg(round);
}
