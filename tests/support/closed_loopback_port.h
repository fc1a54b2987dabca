#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 that refuses connections for as long as this lives. It is bound but
// never listens, so no other process can take it meanwhile, as it could a port found free and
// let go.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort &) = delete;
    ClosedLoopbackPort &operator=(const ClosedLoopbackPort &) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return _port; }

private:
    int _descriptor = -1;
    quint16 _port = 0;
};
