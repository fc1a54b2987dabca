"""The peers a benchmark's sign-in needs, on loopback: moto_server as AWS STS and the portal
stand-in. Each binds a free port itself and names it; a port picked here could be taken before
the peer binds it."""
import os
import re
import subprocess
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ANNOUNCEMENT = re.compile(rb"http://127\.0\.0\.1:(\d+)")


def announced_port(process, stream, name):
    """The port named in the peer's output, read up to the line that names it."""
    for line in stream:
        found = ANNOUNCEMENT.search(line)
        if found:
            return int(found.group(1))
    process.wait()
    sys.exit(f"{name} never came up (status {process.returncode})")


def drain(stream, on_line=None):
    """Reads the rest of a peer's output on a thread, so that a full pipe never stops it."""
    def read():
        for line in stream:
            if on_line:
                on_line(line)
    threading.Thread(target=read, daemon=True).start()


def start_moto(env, on_line=None):
    """moto_server as AWS STS; on_line gets each line it logs (one per request)."""
    process = subprocess.Popen(["moto_server", "-H", "127.0.0.1", "-p", "0"],
                               env=dict(env, AWS_EC2_METADATA_DISABLED="true"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    port = announced_port(process, process.stderr, "moto_server")
    drain(process.stderr, on_line)
    return process, port


def start_devportal(secret, extra_arguments=(), on_line=None):
    """The portal stand-in; on_line gets each line of its standard error (--log's lines)."""
    process = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "tools/devportal/devportal.py"),
         "--client-secret", secret, "--port", "0", *extra_arguments],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    port = announced_port(process, process.stdout, "devportal")
    drain(process.stdout)
    drain(process.stderr, on_line)
    return process, port


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
