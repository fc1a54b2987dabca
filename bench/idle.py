#!/usr/bin/env python3
"""CPU of an untouched window against a bare Qt Quick Material window, side by side.

Each program starts with fresh, empty configuration and runtime folders under Xvfb when
DISPLAY is set, else offscreen; after it has settled, the CPU time it uses (user + system,
from /proc) over the measured seconds is read, and the frames it renders are counted from Qt's
own render-loop log. The two programs alternate. Quillmere is measured on its first screen,
the one it shows with nothing signed in.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

FRAME_MARK = b"qt.scenegraph.time.renderloop: Frame rendered"
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(program, settle, seconds):
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        for folder in ("config", "runtime"):
            os.mkdir(os.path.join(scratch, folder), 0o700)
        env = dict(os.environ)
        env.update({
            "QT_LOGGING_RULES": "qt.scenegraph.time.renderloop.debug=true",
            "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
            "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"),
            "HOME": scratch,
        })
        if "DISPLAY" not in env:
            env["QT_QPA_PLATFORM"] = "offscreen"
        process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        frames = [0]
        counting = threading.Event()

        def drain():
            for line in process.stderr:
                if counting.is_set() and FRAME_MARK in line:
                    frames[0] += 1

        reader = threading.Thread(target=drain, daemon=True)
        reader.start()
        time.sleep(settle)
        counting.set()
        before = cpu_seconds(process.pid)
        time.sleep(seconds)
        used = cpu_seconds(process.pid) - before
        counting.clear()
        process.terminate()
        process.wait(10)
        return used, frames[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bare")
    parser.add_argument("quillmere")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=3)
    args = parser.parse_args()
    bare = measure(args.bare, args.settle, args.seconds)
    ours = measure(args.quillmere, args.settle, args.seconds)
    print(f"bare window:        {bare[0]:.3f} s CPU in {args.seconds:g} s, {bare[1]} frames")
    print(f"quillmere, Welcome: {ours[0]:.3f} s CPU in {args.seconds:g} s, {ours[1]} frames")
    # A tick of CPU is the kernel's resolution: the ratio is taken over at least one.
    floor = 1 / TICKS
    ratio = max(ours[0], floor) / max(bare[0], floor)
    print(f"ratio quillmere / bare window: {ratio:.2f} (target at most 1.2)")
    return 0 if ratio <= 1.2 else 1


if __name__ == "__main__":
    sys.exit(main())
