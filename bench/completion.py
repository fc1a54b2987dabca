#!/usr/bin/env python3
"""Shell completion as a user meets it: bash with the completion script sourced completes an
application's name after --app and a role after --role, from a names file of 300 applications
with 20 roles each, and, alternating with it, the same bash starts /bin/true, the cost of any
process at all. Each is timed inside bash around the call itself. Prints the medians and the
ratio; the target is an answer within 50 ms. Nothing signs in and nothing reaches a network.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

TARGET_MS = 50.0

# One round: the times in microseconds of the three calls, one line each.
ROUND = r"""
now() { local t=${EPOCHREALTIME/./}; printf '%s' "$t"; }
COMP_WORDS=(quillmere credentials --app 'App\ 15'); COMP_CWORD=3
start=$(now); _quillmere; app=$(( $(now) - start ))
COMP_WORDS=(quillmere credentials --app 'App 150 of the bench' --role ''); COMP_CWORD=5
start=$(now); _quillmere; role=$(( $(now) - start ))
[ "${#COMPREPLY[@]}" -eq 40 ] || { echo "the roles did not complete: ${#COMPREPLY[@]}" >&2; exit 1; }
start=$(now); command /bin/true; floor=$(( $(now) - start ))
echo "$app $role $floor"
"""


def names(apps, roles):
    return {"apps": [{
        "id": f"0oa{index:04d}bench",
        "name": f"App {index} of the bench",
        "roles": [{"name": f"Role{role}",
                   "arn": f"arn:aws:iam::{100000000000 + index}:role/Role{role}"}
                  for role in range(roles)],
    } for index in range(apps)]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillmere")
    parser.add_argument("--runs", type=int, default=21)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as runtime:
        cache = os.path.join(runtime, "quillmere", "cache")
        os.makedirs(cache, mode=0o700)
        os.chmod(os.path.dirname(cache), 0o700)
        path = os.path.join(cache, "names.json")
        with open(os.open(path, os.O_WRONLY | os.O_CREAT, 0o600), "w") as out:
            json.dump(names(300, 20), out)
        environment = dict(os.environ, XDG_RUNTIME_DIR=runtime,
                           PATH=os.path.dirname(options.quillmere) + ":" + os.environ["PATH"])
        script = subprocess.run([options.quillmere, "completion", "bash"], check=True,
                                capture_output=True, text=True, env=environment).stdout
        program = script + "\nfor i in $(seq %d); do %s\ndone\n" % (options.runs, ROUND)
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", program],
                                capture_output=True, text=True, env=environment)
        if result.returncode != 0:
            sys.exit(result.stderr)
    rounds = [[int(value) / 1000 for value in line.split()] for line in result.stdout.split("\n")
              if line]
    app, role, floor = (statistics.median(column) for column in zip(*rounds))
    print(f"completion in bash, median of {options.runs} (300 applications, 20 roles each):")
    print(f"  an application after --app   {app:7.2f} ms")
    print(f"  a role after --role          {role:7.2f} ms")
    print(f"  /bin/true from the same bash {floor:7.2f} ms  (the floor)")
    print(f"  ratio to the floor: {app / floor:.1f} (application), {role / floor:.1f} (role)")
    slowest = max(app, role)
    print(f"target: within {TARGET_MS:.0f} ms: {'met' if slowest <= TARGET_MS else 'missed'}")
    return 0 if slowest <= TARGET_MS else 1


if __name__ == "__main__":
    sys.exit(main())
