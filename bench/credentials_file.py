#!/usr/bin/env python3
"""Applying one profile to a credentials file, against the floor of a durable rewrite.

For files of 100, 1,000 and 10,000 profiles (three keys each, the updated profile in the
middle), the bench program alternates an apply (lock, read, update, durable write, through the
program's own CredentialsFile) with the floor on a copy of the same bytes: read the file, write
it to a temporary file, fdatasync, rename. Rounds of runs are repeated and the medians compared.
For information only, the aws CLI's own writer (ConfigFileWriter, in this process, without any
sync) updates the same profile in a third copy. Keys are dummies.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from awscli.customizations.configure.writer import ConfigFileWriter

SIZES = (100, 1000, 10000)
TARGET_SIZES = (1000, 10000)
PROFILE = "dev"
VALUES = {
    "__section__": PROFILE,
    "aws_access_key_id": "ASIADUMMYACCESSKEY01",
    "aws_secret_access_key": "dummy/secret/access/key/0000000000000000",
    "aws_session_token": "dummy-session-token-" * 20,
}


def generate(path, profiles):
    lines = []
    for index in range(profiles):
        name = PROFILE if index == profiles // 2 else f"profile-{index:05}"
        lines += [f"[{name}]",
                  f"aws_access_key_id = ASIAOLDKEY{index:010}",
                  f"aws_secret_access_key = old/secret/{index:010}/000000000000000000000",
                  f"aws_session_token = {'old-session-token-' * 20}{index}",
                  ""]
    with open(path, "w") as file:
        file.write("\n".join(lines))


def ours(program, path, runs):
    out = subprocess.run([program, path, PROFILE, str(runs)], check=True, capture_output=True,
                         text=True).stdout
    samples = []
    for line in out.splitlines():
        fields = line.split()
        samples.append({name: float(value) for name, value in zip(fields[::2], fields[1::2])})
    return samples


def awscli(path, runs):
    samples = []
    for _ in range(runs):
        start = time.perf_counter()
        ConfigFileWriter().update_config(dict(VALUES), path)
        samples.append(time.perf_counter() - start)
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the credentials_file_bench program")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--runs", type=int, default=10, help="applies and floors per round")
    parser.add_argument("--target", type=float, default=2.0,
                        help="most apply / floor allowed at 1,000 and at 10,000 profiles")
    args = parser.parse_args()

    results = {}
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        for size in SIZES:
            ours_path = os.path.join(scratch, f"credentials-{size}")
            cli_path = os.path.join(scratch, f"awscli-{size}")
            generate(ours_path, size)
            shutil.copyfile(ours_path, cli_path)
            for path in (ours_path, cli_path):
                os.chmod(path, 0o600)
            # One unmeasured apply: the first one changes the file, later ones do not.
            ours(args.program, ours_path, 1)
            samples = {"apply": [], "floor": [], "awscli": []}
            for _ in range(args.rounds):
                for sample in ours(args.program, ours_path, args.runs):
                    samples["apply"].append(sample["apply"])
                    samples["floor"].append(sample["floor"])
                samples["awscli"] += awscli(cli_path, args.runs)
            results[size] = {side: statistics.median(times) for side, times in samples.items()}

    print(f"credentials-file: apply one profile (three keys) against the floor of a durable "
          f"rewrite of the same bytes, {args.rounds} rounds of {args.runs} runs; medians in ms")
    print(f"{'profiles':>8} {'apply':>9} {'floor':>9} {'apply/floor':>12} "
          f"{'aws cli (no sync, information)':>31}")
    within = True
    for size, medians in results.items():
        ratio = medians["apply"] / medians["floor"]
        print(f"{size:8} {medians['apply'] * 1e3:9.3f} {medians['floor'] * 1e3:9.3f} "
              f"{ratio:11.2f}x {medians['awscli'] * 1e3:31.3f}")
        if size in TARGET_SIZES and ratio > args.target:
            within = False
            print(f"  {size}: OVER TARGET, {ratio:.2f} times the floor (target <= {args.target:g})")
    print(f"target: at most {args.target:g} times the floor at 1,000 and at 10,000 profiles")
    print("within target" if within else "OVER TARGET")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
