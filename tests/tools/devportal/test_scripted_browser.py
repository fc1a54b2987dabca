"""The scripted browser against the stand-in, over http and over https with a test CA."""

import os
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from urllib.parse import urlencode

from harness import (DEVPORTAL, SCRIPTED_BROWSER, DevPortal, api, authorize_params, exchange,
                     pkce_pair, redirect_query)

# Records the URL it was handed, as `quillmere <url>` would receive it.
HANDLER = """#!{python}
import os, sys
with open(os.environ["HANDLER_RECORD"], "a") as record:
    record.write(" ".join(sys.argv[1:]) + "\\n")
sys.exit(int(os.environ.get("HANDLER_STATUS", "0")))
"""


class ScriptedBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        folder = Path(cls.folder.name)
        made = subprocess.run([sys.executable, str(DEVPORTAL), "--make-test-ca", str(folder)],
                              capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
        cls.ca = str(folder / "ca.pem")
        cls.handler = folder / "handler"
        cls.handler.write_text(HANDLER.format(python=sys.executable))
        cls.handler.chmod(0o755)
        cls.http = DevPortal()
        cls.https = DevPortal("--cert", str(folder / "server.pem"),
                              "--key", str(folder / "server.key"))
        cls.tls = ssl.create_default_context(cafile=cls.ca)

    @classmethod
    def tearDownClass(cls):
        cls.http.stop()
        cls.https.stop()
        cls.folder.cleanup()

    def setUp(self):
        self.record = Path(self.folder.name) / f"record-{self.id()}"
        self.record.unlink(missing_ok=True)

    def browse(self, portal, ca=True, status=0, challenge=None, **params):
        """Runs the browser on an authorization URL; returns the run and what was handed over."""
        env = dict(os.environ, SCRIPTED_BROWSER_HANDLER=str(self.handler),
                   HANDLER_RECORD=str(self.record), HANDLER_STATUS=str(status))
        for name in ("USER", "PASSWORD", "ACTION", "CA", "DELAY"):
            env.pop("SCRIPTED_BROWSER_" + name, None)
        for name in ("user", "password", "action", "delay"):
            if name in params:
                env["SCRIPTED_BROWSER_" + name.upper()] = params.pop(name)
        if ca:
            env["SCRIPTED_BROWSER_CA"] = self.ca
        url = portal.base_url + "/oauth/authorize?" + urlencode(
            authorize_params(challenge=challenge, **params))
        started = time.monotonic()
        run = subprocess.run([str(SCRIPTED_BROWSER), url], env=env, capture_output=True,
                             text=True, timeout=30)
        self.assertLess(time.monotonic() - started, 10)
        handed = self.record.read_text().splitlines() if self.record.exists() else []
        return run, handed

    def test_sign_in_hands_a_working_code_to_the_handler(self):
        for portal, context in [(self.http, None), (self.https, self.tls)]:
            with self.subTest(base=portal.base_url):
                self.record.unlink(missing_ok=True)
                verifier, challenge = pkce_pair()
                run, handed = self.browse(portal, challenge=challenge, state="s-42", status=7)
                self.assertEqual(run.returncode, 7)  # the handler's status
                self.assertEqual(len(handed), 1)
                query = redirect_query(handed[0])
                self.assertEqual(query["state"], "s-42")
                self.assertNotIn(query["code"], run.stdout + run.stderr)
                answer = exchange(portal.base_url, query["code"], verifier, context=context)
                self.assertEqual(answer.status, 200)

    def test_user_from_the_environment(self):
        run, handed = self.browse(self.http, user="alice", password="wonderland")
        self.assertEqual(run.returncode, 0, run.stderr)
        token = exchange(self.http.base_url, redirect_query(handed[0])["code"]).json()
        apps = api(self.http.base_url, "/app/v1/my-apps?access=SAML2", token["access_token"])
        self.assertEqual(len(apps.json()["data"]), 2)  # alice's, not demo's

    def test_a_delay_holds_the_hand_over_back(self):
        started = time.monotonic()
        run, handed = self.browse(self.http, delay="0.6")
        self.assertGreaterEqual(time.monotonic() - started, 0.6)
        self.assertEqual((run.returncode, len(handed)), (0, 1))

    def test_cancel_hands_nothing_over(self):
        run, handed = self.browse(self.https, action="cancel", status=5)
        self.assertEqual((run.returncode, handed), (0, []))

    def test_deny_hands_over_the_error_redirect(self):
        run, handed = self.browse(self.https, action="deny", state="d1", status=3)
        self.assertEqual(run.returncode, 3)
        self.assertEqual([redirect_query(url) for url in handed],
                         [{"error": "access_denied", "state": "d1"}])

    def test_failures_hand_nothing_over(self):
        cases = {
            "wrong password": dict(portal=self.https, password="hunter2"),
            "untrusted certificate": dict(portal=self.https, ca=False),
            "unknown client": dict(portal=self.http, client_id="Nobody"),
            "unknown action": dict(portal=self.http, action="maybe"),
            "bad delay": dict(portal=self.http, delay="soon"),
        }
        for name, params in cases.items():
            with self.subTest(name):
                run, handed = self.browse(**params)
                self.assertNotEqual(run.returncode, 0)
                self.assertEqual(handed, [])
                self.assertNotIn("hunter2", run.stdout + run.stderr)
                self.assertTrue(run.stderr.startswith("scripted_browser: "), run.stderr)

    def test_an_immediate_error_redirect_is_handed_over(self):
        run, handed = self.browse(self.http, state="e1", response_type="token")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(redirect_query(handed[0]),
                         {"error": "unsupported_response_type", "state": "e1"})


if __name__ == "__main__":
    unittest.main()
