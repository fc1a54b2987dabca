#!/usr/bin/env python3
"""Start-up of Quillmere against a bare Qt Quick Material window, measured side by side.

Each run starts the program with a fresh configuration folder (quillmere's settings as a
user would have them) and an empty runtime folder, waits for the scene graph to report its
first rendered frame on stderr (Qt's own qt.scenegraph.time.renderloop log, so the program
under test is the unchanged binary), lets it settle, stops it, and reads its peak resident
memory from the kernel (wait4 rusage). Runs of the two programs alternate so that drift in
machine load hits both alike.
"""
import argparse
import os
import selectors
import signal
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_MARK = b"qt.scenegraph.time.renderloop: Frame rendered"


def run_once(program, settle, timeout):
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        config = os.path.join(scratch, "config")
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(config)
        os.mkdir(runtime, 0o700)
        # Set up as a user's is, so that the window draws its everyday Welcome screen, not the
        # one that says sign-in is not set up; the bare window reads none of it.
        with open(os.path.join(config, "quillmere.conf"), "w") as conf:
            conf.write("client_id = QuillmereBenchClient\n")
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "QT_LOGGING_RULES": "qt.scenegraph.time.renderloop.debug=true",
            "XDG_CONFIG_HOME": config,
            "XDG_RUNTIME_DIR": runtime,
            "HOME": scratch,
            "QUILLMERE_CLIENT_SECRET": "bench-secret",
        })
        for name in ("QT_MESSAGE_PATTERN", "QSG_INFO", "QT_QUICK_BACKEND", "QSG_RENDER_LOOP"):
            env.pop(name, None)
        start = time.monotonic()
        process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        selector = selectors.DefaultSelector()
        selector.register(process.stderr, selectors.EVENT_READ)
        seen = b""
        first_frame = None
        deadline = start + timeout
        # Keep draining stderr while settling, so that the program never blocks on a full pipe.
        while True:
            now = time.monotonic()
            if first_frame is not None and now >= first_frame_at + settle:
                break
            if now >= deadline:
                break
            for _key, _ in selector.select(min(0.05, deadline - now)):
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    deadline = now
                    break
                if first_frame is None:
                    seen += chunk
                    if FRAME_MARK in seen:
                        first_frame_at = time.monotonic()
                        first_frame = first_frame_at - start
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        _pid, status, usage = os.wait4(process.pid, 0)
        process.returncode = status
        selector.close()
        process.stderr.close()
        if first_frame is None:
            sys.exit(f"bench: {program} showed no frame within {timeout} s; its stderr:\n"
                     + seen.decode(errors="replace"))
        return first_frame, usage.ru_maxrss  # seconds, KiB


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("bare", help="the bare window program")
    parser.add_argument("quillmere", help="the quillmere program")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds each program keeps running after its first frame")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--frame-target", type=float, default=1.10)
    parser.add_argument("--memory-target", type=float, default=1.05)
    args = parser.parse_args()

    programs = {"bare window": args.bare, "quillmere": args.quillmere}
    # One unmeasured start each, so that neither pays alone for a cold file cache.
    for program in programs.values():
        run_once(program, 0.0, args.timeout)
    samples = {name: [] for name in programs}
    for run in range(args.runs):
        order = list(programs.items())
        if run % 2:
            order.reverse()
        for name, program in order:
            samples[name].append(run_once(program, args.settle, args.timeout))

    print(f"startup: {args.runs} runs each, interleaved, QT_QPA_PLATFORM=offscreen")
    print(f"{'':12} {'first frame (ms)':>28} {'peak RSS (MiB)':>26}")
    print(f"{'':12} {'median':>8} {'min':>9} {'max':>9} {'median':>8} {'min':>8} {'max':>8}")
    medians = {}
    for name, runs in samples.items():
        frames = [frame * 1000 for frame, _ in runs]
        memory = [rss / 1024 for _, rss in runs]
        medians[name] = (statistics.median(frames), statistics.median(memory))
        print(f"{name:12} {medians[name][0]:8.1f} {min(frames):9.1f} {max(frames):9.1f} "
              f"{medians[name][1]:8.1f} {min(memory):8.1f} {max(memory):8.1f}")
    frame_ratio = medians["quillmere"][0] / medians["bare window"][0]
    memory_ratio = medians["quillmere"][1] / medians["bare window"][1]
    print(f"ratio quillmere / bare window: first frame {frame_ratio:.2f} "
          f"(target <= {args.frame_target:.2f}), peak memory {memory_ratio:.2f} "
          f"(target <= {args.memory_target:.2f})")
    within = frame_ratio <= args.frame_target and memory_ratio <= args.memory_target
    print("within target" if within else "OVER TARGET")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
