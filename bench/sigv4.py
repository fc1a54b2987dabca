#!/usr/bin/env python3
"""Signing an STS AssumeRoleWithSAML request: Quillmere's signer against botocore, side by side.

The bench program writes the form bodies (a 10 KB and a tiny SAML assertion) with Quillmere's
own encoder, so both signers get the same bytes. Rounds alternate between the bench program
(which also times plain SHA-256 over the bytes a signature must hash: the floor) and botocore's
SigV4Auth(...).add_auth(AWSRequest(...)) in this process, so drift in machine load hits both
alike; the medians are compared. Keys are dummies. The target is the floor: a signature of
the 10 KB body costs at most twice the plain SHA-256 of the bytes it must hash. Botocore's rate
is printed for information.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

os.environ["AWS_EC2_METADATA_DISABLED"] = "true"

from botocore.auth import SigV4Auth  # noqa: E402
from botocore.awsrequest import AWSRequest  # noqa: E402
from botocore.credentials import Credentials  # noqa: E402

BODIES = {"10 KB": 10 * 1024, "tiny": 16}  # assertion bytes


def botocore_rate(body, seconds):
    credentials = Credentials("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY")
    headers = {"Content-Type": "application/x-www-form-urlencoded; charset=utf-8"}
    calls = 0
    start = time.perf_counter()
    until = start + seconds
    while True:
        for _ in range(50):
            request = AWSRequest(method="POST", url="https://sts.amazonaws.com/", data=body,
                                 headers=headers)
            SigV4Auth(credentials, "sts", "us-east-1").add_auth(request)
        calls += 50
        now = time.perf_counter()
        if now >= until:
            return calls / (now - start)


def ours(program, body_file, seconds):
    out = subprocess.run([program, body_file, str(seconds)], check=True, capture_output=True,
                         text=True).stdout
    rates = dict(line.split() for line in out.splitlines())
    return float(rates["sign"]), float(rates["sha256"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the sigv4_bench program")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=0.5, help="per measurement")
    parser.add_argument("--floor-target", type=float, default=2.0)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        files = {}
        for name, size in BODIES.items():
            files[name] = os.path.join(scratch, name.replace(" ", ""))
            subprocess.run([args.program, "--write-body", str(size), files[name]], check=True)
        bodies = {name: open(path, "rb").read() for name, path in files.items()}
        # One unmeasured pass each, so that neither pays alone for warming up.
        for name in BODIES:
            ours(args.program, files[name], 0.05)
            botocore_rate(bodies[name], 0.05)
        samples = {name: {"ours": [], "sha256": [], "botocore": []} for name in BODIES}
        for run in range(args.rounds):
            for name in BODIES:
                sides = ["ours", "botocore"] if run % 2 == 0 else ["botocore", "ours"]
                for side in sides:
                    if side == "ours":
                        sign, floor = ours(args.program, files[name], args.seconds)
                        samples[name]["ours"].append(sign)
                        samples[name]["sha256"].append(floor)
                    else:
                        samples[name]["botocore"].append(
                            botocore_rate(bodies[name], args.seconds))

    print(f"sigv4: {args.rounds} rounds of {args.seconds} s each, interleaved; "
          "signatures (or floor hashes) per second, medians")
    print(f"{'body':16} {'quillmere':>11} {'sha256 floor':>13} {'botocore':>10} "
          f"{'vs botocore':>12} {'x floor time':>13}")
    within = True
    for name, size in BODIES.items():
        medians = {side: statistics.median(rates) for side, rates in samples[name].items()}
        vs_botocore = medians["ours"] / medians["botocore"]
        vs_floor = medians["sha256"] / medians["ours"]
        label = f"{name} ({len(bodies[name])} B)"
        print(f"{label:16} {medians['ours']:11.0f} {medians['sha256']:13.0f} "
              f"{medians['botocore']:10.0f} {vs_botocore:11.1f}x {vs_floor:12.2f}x")
        # The floor only bounds the large body: on a tiny one the fixed HMAC work dominates.
        if size >= 1024 and vs_floor > args.floor_target:
            within = False
            print(f"  {name}: OVER TARGET, {vs_floor:.2f} times the SHA-256 floor "
                  f"(target <= {args.floor_target:g})")
    print(f"target: <= {args.floor_target:g} times the SHA-256 floor on the 10 KB body "
          "(botocore for information)")
    print("within target" if within else "OVER TARGET")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
