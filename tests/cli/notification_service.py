#!/usr/bin/python3
"""A desktop notification service of the test's own: owns org.freedesktop.Notifications on
the session bus, records each Notify call as a JSON line in RECORD, and runs COMMAND meanwhile;
exits with COMMAND's status.

    notification_service.py RECORD -- COMMAND [ARG...]
"""
import json
import subprocess
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


class Notifications(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last_id = 0

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                         out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        if replaces_id == 0:
            self.last_id += 1
        notice_id = replaces_id or self.last_id
        with open(self.record, "a") as record:
            record.write(json.dumps({"app": str(app_name), "replaces": int(replaces_id),
                                     "id": notice_id, "summary": str(summary)}) + "\n")
        return notice_id


def main():
    record, command = sys.argv[1], sys.argv[3:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.Notifications", bus)
    service = Notifications(bus, record)
    loop = GLib.MainLoop()
    child = subprocess.Popen(command)
    status = []

    def ended(pid, code):
        status.append(code)
        loop.quit()

    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, ended)
    loop.run()
    del name, service
    code = status[0]
    sys.exit(code >> 8 if code & 0x7f == 0 else 128 + (code & 0x7f))


main()
