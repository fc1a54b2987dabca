"""Starting the stand-in: its options, its one output line, and what it never prints."""

import json
import socket
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from harness import (CLIENT_SECRET, DEVPORTAL, DevPortal, access_token, api, clean_env,
                     exchange, free_port, get_code, pkce_pair)


def run_devportal(*args, env=None):
    return subprocess.run([sys.executable, str(DEVPORTAL), *args], capture_output=True,
                          text=True, timeout=20, env=env or clean_env())


class CommandLine(unittest.TestCase):
    def test_prints_only_the_base_url_and_nothing_secret(self):
        for extra in [(), ("--log",)]:
            with self.subTest(extra=extra):
                portal = DevPortal(*extra)
                try:
                    verifier, challenge = pkce_pair()
                    code = get_code(portal.base_url, challenge=challenge, state="state-secret")
                    token = exchange(portal.base_url, code, verifier).json()["access_token"]
                    self.assertEqual(api(portal.base_url, "/app/v1/my-apps?access=SAML2",
                                         token).status, 200)
                    assertion = api(portal.base_url, "/app/v1/my-apps/0oa1dev7k2/saml-assertion",
                                    token).json()["data"]
                    exchange(portal.base_url, code, verifier)  # a refused replay
                finally:
                    portal.stop()
                self.assertRegex(portal.first_line,
                                 r"^devportal listening on http://127\.0\.0\.1:\d+$")
                self.assertEqual(portal.rest_of_stdout, "")
                printed = portal.first_line + portal.stderr
                for secret in (CLIENT_SECRET, code, token, verifier, challenge, "state-secret",
                               assertion[:40]):
                    self.assertNotIn(secret, printed)
                if extra:
                    self.assertIn("POST /oauth/token 400", portal.stderr)

    def test_the_secret_can_come_from_the_environment(self):
        portal = DevPortal(secret=None, env=clean_env(DEVPORTAL_CLIENT_SECRET=CLIENT_SECRET))
        try:
            self.assertTrue(access_token(portal.base_url))
        finally:
            portal.stop()

    def test_listens_on_the_given_port_on_loopback(self):
        # Another process may take a port found free before the stand-in binds it: a few tries.
        for _ in range(5):
            port = free_port()
            try:
                portal = DevPortal("--port", str(port))
                break
            except RuntimeError as error:
                if "Address already in use" not in str(error):
                    raise
        else:
            self.fail("every port found free was taken before the stand-in bound it")
        try:
            self.assertEqual(portal.base_url, f"http://127.0.0.1:{port}")
            # bound to 127.0.0.1 itself, not to every address: 127.0.0.2 reaches nothing
            with socket.socket() as probe:
                probe.settimeout(2)
                self.assertNotEqual(probe.connect_ex(("127.0.0.2", port)), 0)
        finally:
            portal.stop()
        self.assertEqual(portal.process.returncode, 0)  # SIGTERM ends it cleanly

    def test_refuses_to_start(self):
        with tempfile.TemporaryDirectory() as folder:
            bad_seed = Path(folder) / "seed.json"
            bad_seed.write_text(json.dumps({"users": [{"username": "u", "password": "p",
                                                       "apps": ["missing"]}], "apps": []}))
            with socket.socket() as taken:
                taken.bind(("127.0.0.1", 0))
                taken.listen()
                busy = str(taken.getsockname()[1])
                env = clean_env()
                env.pop("DEVPORTAL_CLIENT_SECRET", None)
                cases = {
                    "no secret": ([], "client secret"),
                    "port in use": (["--client-secret", "s", "--port", busy], "cannot listen"),
                    "seed missing": (["--client-secret", "s", "--seed", folder + "/none.json"],
                                     "cannot read seed"),
                    "seed inconsistent": (["--client-secret", "s", "--seed", str(bad_seed)],
                                          "unknown app"),
                    "cert without key": (["--client-secret", "s", "--cert", "c.pem"], "--key"),
                }
                for name, (args, message) in cases.items():
                    with self.subTest(name):
                        run = run_devportal(*args, env=env)
                        self.assertNotEqual(run.returncode, 0)
                        self.assertEqual(run.stdout, "")
                        self.assertIn(message, run.stderr)


if __name__ == "__main__":
    unittest.main()
