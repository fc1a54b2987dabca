#!/usr/bin/env python3
"""The signing-key lookup of an STS call in a large credentials file.

Generates a credentials file of about 55 MB (profiles of three keys, a region and a comment,
the wanted one last, so that every line is read), then runs the bench program a few times, each
a fresh process looking up that profile once. Prints the median time and the largest peak
resident memory, whole process, against the file's size. Targets: at most 1 second, and at
most 3 times the file's size in memory. Keys are dummies.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

PROFILE = "wanted"


def generate(path, megabytes):
    index = 0
    with open(path, "w") as file:
        while file.tell() < megabytes * 1_000_000:
            file.write(f"[profile-{index:07}]\n"
                       f"# account {index}\n"
                       f"aws_access_key_id = ASIAOLDKEY{index:010}\n"
                       f"aws_secret_access_key = old/secret/{index:010}/000000000000000000000\n"
                       f"aws_session_token = {'old-session-token-' * 20}{index}\n"
                       f"region = eu-west-1\n\n")
            index += 1
        file.write(f"[{PROFILE}]\naws_access_key_id = AKIDUMMY\n"
                   f"aws_secret_access_key = dummy/secret\n")
    return index + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the signing_key_lookup_bench program")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--megabytes", type=int, default=55)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as scratch:
        path = os.path.join(scratch, "credentials")
        profiles = generate(path, args.megabytes)
        size = os.path.getsize(path)
        times = []
        peaks = []
        for _ in range(args.runs):
            out = subprocess.run([args.program, path, PROFILE], check=True, capture_output=True,
                                 text=True).stdout.split()
            fields = dict(zip(out[::2], out[1::2]))
            if fields["found"] != "1":
                print("the profile was not found", file=sys.stderr)
                return 1
            times.append(float(fields["seconds"]))
            peaks.append(int(fields["rss_peak"]))

    seconds = statistics.median(times)
    peak = max(peaks)
    print(f"signing-key-lookup: one profile of {profiles:,} in a {size / 1e6:.1f} MB file, "
          f"{args.runs} processes")
    print(f"  time   {seconds:.3f} s (median)     target <= 1 s")
    print(f"  memory {peak / 1e6:.1f} MB peak = {peak / size:.2f}x the file     target <= 3x")
    within = seconds <= 1.0 and peak <= 3 * size
    print("within target" if within else "OVER TARGET")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
