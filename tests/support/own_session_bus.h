#pragma once

// Starts this test program again under a session bus of its own, made and ended by
// dbus-run-session, so that nothing it owns or asks on the bus meets the desktop's; returns
// only in that second run (and ends the program when dbus-run-session cannot be started).
void runUnderOwnSessionBus(int argc, char *argv[]);
