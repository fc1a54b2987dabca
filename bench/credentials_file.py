#!/usr/bin/env python3
"""Updating one profile in a credentials file: Quillmere against the aws CLI's writer.

For files of 100, 1,000 and 10,000 profiles (three keys each, the updated profile in the
middle), each side updates the profile's three keys in its own copy of the same file: Quillmere
through the bench program (read, update, durable write, as an apply does) and the aws CLI
through awscli's ConfigFileWriter().update_config(...) in this process. Rounds alternate so
that drift in machine load hits both alike; the medians are compared. Keys are dummies.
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
    parser.add_argument("--runs", type=int, default=3, help="updates per side and round")
    parser.add_argument("--target", type=float, default=10.0)
    parser.add_argument("--growth-slack", type=float, default=1.5,
                        help="allowed excess over linear from 1,000 to 10,000 profiles")
    args = parser.parse_args()

    results = {}
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        for size in SIZES:
            source = os.path.join(scratch, f"source-{size}")
            generate(source, size)
            files = {side: os.path.join(scratch, f"{side}-{size}") for side in ("ours", "awscli")}
            for path in files.values():
                shutil.copyfile(source, path)
                os.chmod(path, 0o600)
            # One unmeasured update each: the first one changes the file, later ones do not.
            ours(args.program, files["ours"], 1)
            awscli(files["awscli"], 1)
            with open(files["ours"]) as a, open(files["awscli"]) as b:
                if a.read() != b.read():
                    print(f"note: at {size} profiles the two writers leave different text")
            samples = {"ours": [], "read": [], "edit": [], "text": [], "write": [], "awscli": []}
            for run in range(args.rounds):
                sides = ("ours", "awscli") if run % 2 == 0 else ("awscli", "ours")
                for side in sides:
                    if side == "ours":
                        for sample in ours(args.program, files["ours"], args.runs):
                            samples["ours"].append(sample["update"])
                            samples["read"].append(sample["read"])
                            samples["edit"].append(sample["edit"])
                            samples["text"].append(sample["read"] + sample["edit"])
                            samples["write"].append(sample["write"])
                    else:
                        samples["awscli"] += awscli(files["awscli"], args.runs)
            results[size] = {side: statistics.median(times) for side, times in samples.items()}

    print(f"credentials-file: update one profile (three keys), {args.rounds} rounds of "
          f"{args.runs} updates each, interleaved; medians in ms")
    # The durable write (temporary file, fdatasync, rename) is a cost of the disk more than of
    # the code, and the aws CLI does not sync; so the ratio is shown with and without it.
    print(f"{'profiles':>8} {'quillmere':>10} {'read':>8} {'update':>8} {'write':>8} "
          f"{'aws cli':>9} {'aws/quillmere':>14} {'without write':>14}")
    within = True
    for size, medians in results.items():
        ratio = medians["awscli"] / medians["ours"]
        text_ratio = medians["awscli"] / max(medians["text"], 1e-9)
        print(f"{size:8} {medians['ours'] * 1e3:10.3f} {medians['read'] * 1e3:8.3f} "
              f"{medians['edit'] * 1e3:8.3f} {medians['write'] * 1e3:8.3f} "
              f"{medians['awscli'] * 1e3:9.3f} {ratio:13.1f}x {text_ratio:13.1f}x")
        if size >= 1000 and ratio < args.target:
            within = False
            print(f"  {size}: OVER TARGET, {ratio:.1f} times faster (target >= {args.target:g})")
            budget = medians["awscli"] / args.target
            if medians["write"] > budget:
                print(f"  {size}: the durable write alone takes {medians['write'] * 1e3:.3f} ms, "
                      f"over the whole budget of {budget * 1e3:.3f} ms (aws CLI / "
                      f"{args.target:g}); without it read and update are {text_ratio:.1f} "
                      "times faster")
    print("quillmere growth (x10 profiles each step; linear is 10):")
    for small, large in zip(SIZES, SIZES[1:]):
        whole = results[large]["ours"] / results[small]["ours"]
        # Without the durable write, whose fixed cost hides how the text work grows.
        text = results[large]["text"] / max(results[small]["text"], 1e-9)
        print(f"  {small} -> {large}: whole update x{whole:.1f}, read and update without "
              f"the write x{text:.1f}")
        if large >= 10000 and max(whole, text) > 10 * args.growth_slack:
            within = False
            print(f"  OVER TARGET: growth beyond linear ({10 * args.growth_slack:g})")
    print(f"targets: >= {args.target:g} times the aws CLI at 1,000 and 10,000 profiles, "
          "linear growth")
    print("within target" if within else "OVER TARGET")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
