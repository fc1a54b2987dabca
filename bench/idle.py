#!/usr/bin/env python3
"""CPU and frames of the untouched window on each screen, against a bare Qt Quick Material window.

Runs on the X server of DISPLAY (scripts/bench starts an Xvfb of its own). The bare window is
measured first; then Quillmere, with fresh configuration and runtime folders, is taken along its
road by the keyboard, as a user would: Welcome, Enter signs in (the portal stand-in with a
generated seed of 300 applications, the scripted browser), the application grid, Down and Enter
open the first application (500 roles across 40 accounts), the role list, Down and Enter open the
first role (moto_server as AWS STS), Credentials. On each screen, once its answers have come and
it has stopped drawing (or after --settle seconds at most), the CPU time the program uses (user +
system, from /proc) over the measured seconds is read, with the frames it renders, counted from
Qt's own render-loop log. Every server listens on loopback and is stopped at the end.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

from local_peers import ROOT, start_devportal, start_moto, stop

SECRET = "BenchClientSecret0001"
# The basic render loop says "Frame rendered", the threaded one "frame rendered in".
FRAME_MARK = re.compile(rb"qt\.scenegraph\.time\.renderloop: .*[Ff]rame rendered")
TICKS = os.sysconf("SC_CLK_TCK")
TARGET = 1.2
APPS = 300
ROLES = 500
ACCOUNTS = 40
# A screen has stopped drawing once this long has passed without a frame.
QUIET_SECONDS = 2


def generated_seed():
    """300 applications for the user demo; the first one holds 500 roles across 40 accounts."""
    def app(number, name, roles):
        entry = {
            "id": f"0oabench{number:04d}",
            "name": name,
            "desc": None,
            "app": {"id": "aws-console", "url": "https://signin.aws.amazon.com/saml",
                    "name": "AWS Console"},
            "attributes": [
                {"name": "https://aws.amazon.com/SAML/Attributes/RoleSessionName",
                 "value": "${user.email}"},
                {"name": "https://aws.amazon.com/SAML/Attributes/Role", "value": roles},
                {"name": "https://aws.amazon.com/SAML/Attributes/SessionDuration",
                 "value": "3600"},
            ],
        }
        # Two in three with an icon, the others show their initial.
        if number % 3 != 2:
            entry["icon"] = {"file": f"bench-{number}", "background": "#232F3E",
                             "accent": "#FF9900"}
        return entry

    def role(account, name):
        return (f"arn:aws:iam::{account}:role/{name},"
                f"arn:aws:iam::{account}:saml-provider/Portal")

    many = [role(100000000000 + i % ACCOUNTS, f"Role{i}") for i in range(ROLES)]
    apps = [app(0, "AWS Organisation", many)]
    apps += [app(n, f"Application {n:03d} of the platform team", [role(123456789012, "Developer")])
             for n in range(1, APPS)]
    return {
        "users": [{"username": "demo", "password": "demo", "email": "demo@example.com",
                   "apps": [entry["id"] for entry in apps]}],
        "apps": apps,
    }


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class PeerLog:
    """A peer's log lines as they come, fed from its reader thread."""

    def __init__(self):
        self._lines = []
        self._changed = threading.Condition()

    def add(self, line):
        with self._changed:
            self._lines.append(line.decode(errors="replace"))
            self._changed.notify_all()

    def wait_for(self, pattern, timeout=60):
        found = re.compile(pattern)
        with self._changed:
            if not self._changed.wait_for(lambda: any(map(found.search, self._lines)), timeout):
                sys.exit(f"never came: {pattern}")


class Window:
    """A window program and the times of the frames it renders, read from its log."""

    def __init__(self, command, env):
        env = dict(env, QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true")
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self._frames = []
        self._changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        with self._changed:
            if not self._changed.wait_for(lambda: self._frames, 30):
                sys.exit(f"{command[0]} drew no frame")

    def _read(self):
        for line in self.process.stderr:
            if FRAME_MARK.search(line):
                with self._changed:
                    self._frames.append(time.monotonic())
                    self._changed.notify_all()

    def frames_between(self, start, end):
        with self._changed:
            return sum(1 for at in self._frames if start <= at < end)

    def last_frame(self):
        with self._changed:
            return self._frames[-1]


def settle(window, longest):
    """Waits until the window has drawn nothing for QUIET_SECONDS from now on, at most `longest`
    seconds: a quiet spell before a screen's answer came does not count."""
    start = time.monotonic()
    while time.monotonic() - start < longest:
        if time.monotonic() - max(window.last_frame(), start) >= QUIET_SECONDS:
            return True
        time.sleep(0.1)
    return False


def measure(window, seconds):
    start = time.monotonic()
    before = cpu_seconds(window.process.pid)
    time.sleep(seconds)
    used = cpu_seconds(window.process.pid) - before
    return used, window.frames_between(start, time.monotonic())


def keys(window_id, *names):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    subprocess.run(["xdotool", "key", "--delay", "100", *names], check=True)


def environment(scratch, portal_port, sts_port, quillmere):
    env = {name: value for name, value in os.environ.items()
           if not name.startswith(("AWS_", "QT_"))}
    runtime = os.path.join(scratch, "runtime")
    config = os.path.join(scratch, "config")
    aws = os.path.join(scratch, ".aws")
    for folder in (runtime, config, aws):
        os.makedirs(folder, 0o700)
    env.update({
        "HOME": scratch,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": config,
        "XDG_CONFIG_DIRS": os.path.join(scratch, "no-system"),
        "XDG_STATE_HOME": os.path.join(scratch, "state"),
        "BROWSER": os.path.join(ROOT, "tools/devportal/scripted_browser.py"),
        "SCRIPTED_BROWSER_HANDLER": quillmere,
        "QUILLMERE_CLIENT_SECRET": SECRET,
        "AWS_EC2_METADATA_DISABLED": "true",
        "AWS_ENDPOINT_URL_STS": f"http://127.0.0.1:{sts_port}",
    })
    portal = f"http://127.0.0.1:{portal_port}"
    with open(os.path.join(config, "quillmere.conf"), "w") as conf:
        # No desktop keyring here to keep the sign-in in.
        conf.write(f"sign_in_host = {portal}\nportal_host = {portal}\n"
                   "client_id = QuillmereDevportalClient000001\nkeep_sign_in = false\n")
    with open(os.path.join(aws, "credentials"), "w") as credentials:
        credentials.write("[default]\nregion = eu-west-1\n")
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bare")
    parser.add_argument("quillmere")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=30,
                        help="longest wait for a screen to stop drawing before it is measured")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("needs an X server in DISPLAY (scripts/bench idle starts one)")

    results = []
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        seed = os.path.join(scratch, "seed.json")
        with open(seed, "w") as out:
            json.dump(generated_seed(), out)
        processes = []
        try:
            sts_log, portal_log = PeerLog(), PeerLog()
            moto, sts_port = start_moto(os.environ, sts_log.add)
            processes.append(moto)
            portal, portal_port = start_devportal(SECRET, ["--seed", seed, "--log"],
                                                  portal_log.add)
            processes.append(portal)
            env = environment(scratch, portal_port, sts_port, args.quillmere)

            bare = Window([args.bare], env)
            try:
                settle(bare, args.settle)
                results.append(("bare window", *measure(bare, args.seconds), True))
            finally:
                stop(bare.process)

            window = Window([args.quillmere], env)
            processes.append(window.process)
            window_id = subprocess.run(
                ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quillmere$"],
                check=True, capture_output=True, text=True).stdout.split()[0]

            # Each step: the keys that lead to the screen, and what shows that its answers came.
            road = [
                ("Welcome", [], None),
                (f"applications ({APPS})", ["Return"], (portal_log, r"GET /app/v1/my-apps 200")),
                (f"roles ({ROLES} in {ACCOUNTS} accounts)", ["Down", "Return"],
                 (portal_log, r"GET /app/v1/my-apps/[^/]+/attributes 200")),
                ("Credentials", ["Down", "Return"], (sts_log, r'"POST / HTTP/1\.1" 200')),
            ]
            for name, presses, answered in road:
                if presses:
                    keys(window_id, *presses)
                if answered:
                    log, pattern = answered
                    log.wait_for(pattern)
                settled = settle(window, args.settle)
                results.append((name, *measure(window, args.seconds), settled))
        finally:
            for process in reversed(processes):
                stop(process)

    floor = 1 / TICKS  # the kernel's resolution: ratios are taken over at least one tick
    reference = max(results[0][1], floor)
    print(f"Untouched for {args.seconds:g} s each, on {os.cpu_count()} cores:")
    print(f"  {'screen':34} {'CPU s':>7} {'frames/s':>9} {'ratio':>6}")
    over = False
    for index, (name, used, frames, settled) in enumerate(results):
        line = f"  {name:34} {used:7.3f} {frames / args.seconds:9.2f}"
        if index:
            ratio = max(used, floor) / reference
            over |= ratio > TARGET
            line += f" {ratio:6.2f}"
        if not settled:
            line += f"   (still drawing after {args.settle:g} s)"
        print(line)
    print(f"target: each screen at most {TARGET} times the bare window")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
