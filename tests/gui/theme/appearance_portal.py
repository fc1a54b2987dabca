#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's Settings on the session bus: only the appearance's
color-scheme. Usage: appearance_portal.py VALUE [--read-only] [--slow]. --read-only answers as
a portal before version 2, which knows Read and not ReadOne; --slow answers each read after a
second. Each line on standard input is a new value
(a number), announced with SettingChanged; the line "other" announces another key instead.
Prints "ready" once it owns its name."""

import os
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"


class Settings(dbus.service.Object):
    def __init__(self, bus, value, read_only, slow):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.value = value
        self.read_only = read_only
        self.slow = slow

    def _value(self, namespace, key):
        if self.slow:
            time.sleep(1)
        if namespace != APPEARANCE or key != "color-scheme":
            raise dbus.exceptions.DBusException(
                "no such setting", name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.value)

    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        if self.read_only:
            raise dbus.exceptions.DBusException(
                "no ReadOne", name="org.freedesktop.DBus.Error.UnknownMethod")
        return self._value(namespace, key)

    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        # A variant inside the variant, as the old portals answer.
        return dbus.UInt32(self._value(namespace, key), variant_level=1)

    @dbus.service.signal(INTERFACE, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    settings = Settings(bus, int(sys.argv[1]), "--read-only" in sys.argv[2:],
                        "--slow" in sys.argv[2:])
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    loop = GLib.MainLoop()

    pending = b""

    def on_input(fd, condition):
        nonlocal pending
        chunk = os.read(fd, 4096)
        if not chunk:
            loop.quit()
            return False
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            line = line.strip().decode()
            if line == "other":
                settings.SettingChanged(APPEARANCE, "accent-color", dbus.UInt32(1))
            else:
                settings.value = int(line)
                settings.SettingChanged(APPEARANCE, "color-scheme", dbus.UInt32(settings.value))
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
    print("ready", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main()
