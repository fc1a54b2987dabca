#!/usr/bin/env python3
"""A credential_process answered from Quillmere's cache, as a whole process, against the aws
CLI printing a static profile's credentials (`aws configure export-credentials`) and against
/bin/true, the cost of starting any process at all.

The cache is filled once the real way: a sign-in through the scripted browser at the local
portal stand-in, with moto as AWS STS. Both servers are stopped before the timing, so every
timed run is a cache hit that reaches no network. Runs of the three alternate, so that drift in
machine load hits all alike.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from local_peers import ROOT, start_devportal, start_moto, stop

AWS_CLI_V2 = "/usr/bin/aws"
SECRET = "BenchClientSecret0001"
TARGET_RATIO = 300.0
TARGET_OVER_FLOOR_MS = 1.5


def environment(scratch, portal_port, sts_port):
    env = {name: value for name, value in os.environ.items() if not name.startswith("AWS_")}
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    env.update({
        "HOME": scratch,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_CONFIG_DIRS": os.path.join(scratch, "no-system"),
        "BROWSER": os.path.join(ROOT, "tools/devportal/scripted_browser.py"),
        "AWS_EC2_METADATA_DISABLED": "true",
        "AWS_ENDPOINT_URL_STS": f"http://127.0.0.1:{sts_port}",
        "AWS_CONFIG_FILE": os.path.join(scratch, "aws-config"),
        "AWS_SHARED_CREDENTIALS_FILE": os.path.join(scratch, "aws-credentials"),
    })
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    portal = f"http://127.0.0.1:{portal_port}"
    with open(os.path.join(env["XDG_CONFIG_HOME"], "quillmere.conf"), "w") as conf:
        conf.write(f"sign_in_host = {portal}\nportal_host = {portal}\n"
                   f"client_id = QuillmereDevportalClient000001\nclient_secret = {SECRET}\n")
    with open(env["AWS_SHARED_CREDENTIALS_FILE"], "w") as credentials:
        credentials.write("[static]\naws_access_key_id = AKIAIOSFODNN7EXAMPLE\n"
                          "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY\n")
    open(env["AWS_CONFIG_FILE"], "w").close()
    return env


def timed(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed: " + done.stderr.decode(errors="replace"))
    return elapsed * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("quillmere")
    parser.add_argument("--runs", type=int, default=101)
    args = parser.parse_args()
    if not os.access(AWS_CLI_V2, os.X_OK):
        sys.exit(f"{AWS_CLI_V2} (the aws CLI v2) is missing; scripts/setup installs it")

    quillmere = [args.quillmere, "credentials", "--app", "AWS Development", "--role",
                 "Developer"]
    aws = [AWS_CLI_V2, "configure", "export-credentials", "--profile", "static"]
    floor = ["/bin/true"]
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        servers = []
        try:
            moto, sts_port = start_moto(os.environ)
            servers.append(moto)
            portal, portal_port = start_devportal(SECRET)
            servers.append(portal)
            env = environment(scratch, portal_port, sts_port)
            env["SCRIPTED_BROWSER_HANDLER"] = args.quillmere
            filled = subprocess.run(quillmere, env=env, capture_output=True, timeout=60)
            if filled.returncode != 0:
                sys.exit("the first sign-in failed: " + filled.stderr.decode(errors="replace"))
        finally:
            for server in servers:
                stop(server)
        # From here on a sign-in would fail: no browser, no portal, no STS.
        env["BROWSER"] = "/bin/false"

        times = {"quillmere": [], "aws": [], "true": []}
        for name, command in (("quillmere", quillmere), ("aws", aws), ("true", floor)):
            timed(command, env)  # warm the page cache
        for _ in range(args.runs):
            for name, command in (("quillmere", quillmere), ("aws", aws), ("true", floor)):
                times[name].append(timed(command, env))

    median = {name: statistics.median(values) for name, values in times.items()}
    ratio = median["aws"] / median["quillmere"]
    over_floor = median["quillmere"] - median["true"]
    print(f"credential_process answer, median of {args.runs} runs (whole process):")
    print(f"  quillmere credentials (cache hit)     {median['quillmere']:8.2f} ms")
    print(f"  aws configure export-credentials      {median['aws']:8.2f} ms")
    print(f"  /bin/true (floor)                     {median['true']:8.2f} ms")
    print(f"  aws CLI / quillmere                   {ratio:8.1f} x   (target >= {TARGET_RATIO:.0f})")
    print(f"  quillmere - floor                     {over_floor:8.2f} ms (target <= "
          f"{TARGET_OVER_FLOOR_MS:.1f})")
    met = ratio >= TARGET_RATIO and over_floor <= TARGET_OVER_FLOOR_MS
    print("targets met" if met else "targets missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
