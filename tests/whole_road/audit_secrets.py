#!/usr/bin/env python3
"""Runs the whole road with every log category on and checks that no secret of the run (client
secret, codes, PKCE verifier, access token, SAML assertion, AWS keys) appears in any output or
in any file but the credentials file.

    audit_secrets.py SCRIPTS_DIR BUILD_DIR
"""
import os
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

# Every logging category of the program, turned on at every level besides all of Qt's.
AREAS = ["auth", "portal", "sts", "files", "cache", "settings", "ipc", "cli", "gui"]
# Those that the window's road through sign-in, lists, STS and Apply must hear from.
SPEAKING_ON_THE_ROAD = ["auth", "portal", "sts", "files", "settings", "ipc"]


def main() -> int:
    scripts, build = Path(sys.argv[1]), Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as audit_dir:
        audit = Path(audit_dir)
        rules = ";".join(["*=true"] + [f"quillmere.{area}=true" for area in AREAS])
        env = dict(os.environ, QT_LOGGING_RULES=rules, AWS_EC2_METADATA_DISABLED="true")
        run = subprocess.run(
            ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", str(scripts / "demo-drive"),
             str(build), str(audit / "shots"), str(audit)],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
        output = run.stdout.decode("utf-8", "replace")
        if run.returncode != 0:
            print(output)
            print(f"the road failed with status {run.returncode}")
            return 1

        silent = [area for area in SPEAKING_ON_THE_ROAD if f"quillmere.{area}: " not in output]
        if silent:
            print(output)
            print(f"no line of quillmere.{', quillmere.'.join(silent)}: the audit would prove "
                  "nothing about them")
            return 1

        credentials = audit / "work" / "home" / ".aws" / "credentials"
        secrets = [line for line in (audit / "secrets").read_text().splitlines() if line]
        for line in credentials.read_text().splitlines():
            key, _, value = line.partition(" = ")
            if key in ("aws_access_key_id", "aws_secret_access_key", "aws_session_token"):
                secrets.append(value)
        if len(secrets) < 8:
            print(f"only {len(secrets)} secrets were recorded; the audit would prove nothing")
            return 1

        leaks = [f"output of the run holds secret #{i}" for i, s in enumerate(secrets)
                 if s in output and not (s.startswith("ASIA") and len(s) == 20)]
        for path in (audit / "work").rglob("*"):
            if not path.is_file() or path == credentials:
                continue
            text = path.read_bytes().decode("utf-8", "replace")
            leaks += [f"{path.relative_to(audit)} holds secret #{i}"
                      for i, s in enumerate(secrets) if s in text]
        mode = stat.S_IMODE(credentials.stat().st_mode)
        if mode & 0o077:
            leaks.append(f"the credentials file is readable by others (mode {mode:o})")
        print("\n".join(leaks) or f"no leak of {len(secrets)} secrets in "
              f"{len(output.splitlines())} lines of output")
        return 1 if leaks else 0


if __name__ == "__main__":
    sys.exit(main())
