#!/usr/bin/python3
"""Prints, as JSON, every showing node of the application with the given process id in the
AT-SPI tree: its role, name and whether it is focusable. Usage: accessible_tree.py PID"""

import json
import sys

import pyatspi


def walk(node, found, depth=0):
    if node is None or depth > 60:
        return
    states = node.getState()
    if states.contains(pyatspi.STATE_SHOWING):
        found.append({"role": node.getRoleName(), "name": node.name or "",
                      "focusable": states.contains(pyatspi.STATE_FOCUSABLE)})
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index), found, depth + 1)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.get_process_id() == pid:
            found = []
            walk(application, found)
            print(json.dumps(found))
            return 0
    print("no application with process id %d on the accessibility bus" % pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
