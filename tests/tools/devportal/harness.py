"""Starting and talking to the portal stand-in from the tests."""

from __future__ import annotations

import base64
import hashlib
import json
import os
import re
import secrets
import selectors
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
from pathlib import Path
from urllib.parse import parse_qs, urlencode, urlsplit

REPO = Path(__file__).resolve().parents[3]
TOOLS = REPO / "tools" / "devportal"
DEVPORTAL = TOOLS / "devportal.py"
SCRIPTED_BROWSER = TOOLS / "scripted_browser.py"
SEED = TOOLS / "seed.json"

sys.path.insert(0, str(TOOLS))

CLIENT_ID = "TestClient0000000000000000001A"
CLIENT_SECRET = "TestSecret000000000000000000Zz"
REDIRECT_URI = "com.example.quillmere://callback"

ROLE = "https://aws.amazon.com/SAML/Attributes/Role"


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def isolate_aws_tools(home: str) -> None:
    """botocore must find neither real settings nor a metadata service."""
    os.environ.update({
        "AWS_EC2_METADATA_DISABLED": "true",
        "AWS_ACCESS_KEY_ID": "testing", "AWS_SECRET_ACCESS_KEY": "testing",
        "AWS_CONFIG_FILE": os.path.join(home, "config"),
        "AWS_SHARED_CREDENTIALS_FILE": os.path.join(home, "credentials"),
    })


class Moto:
    """moto_server as AWS STS on a port it picks itself and names in its "Running on" line: a
    port picked here could be taken by another process before moto binds it."""

    ANNOUNCEMENT = re.compile(r"(http://127\.0\.0\.1:[0-9]+)\r?\n")

    def __init__(self, timeout: float = 30.0):
        # Its log grows with every request: a file, so that a full pipe never stops it.
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["moto_server", "-H", "127.0.0.1", "-p", "0"],
                                        stdout=self.log, stderr=self.log)
        self.url = self._announced_url(time.monotonic() + timeout)
        if not self.url:
            self.stop()
            raise RuntimeError("moto_server did not come up")

    def _announced_url(self, deadline: float) -> str:
        while time.monotonic() < deadline and self.process.poll() is None:
            self.log.seek(0)
            found = self.ANNOUNCEMENT.search(self.log.read().decode(errors="replace"))
            if found:
                return found.group(1)
            time.sleep(0.02)
        return ""

    def stop(self) -> None:
        self.process.terminate()
        self.process.wait(10)
        self.log.close()


class DevPortal:
    """The stand-in as a child process, as the demo and the C++ tests run it."""

    def __init__(self, *extra: str, secret: str | None = CLIENT_SECRET, env: dict | None = None):
        args = [sys.executable, str(DEVPORTAL), "--port", "0", "--client-id", CLIENT_ID,
                "--redirect-uri", REDIRECT_URI, *extra]
        if secret is not None:
            args += ["--client-secret", secret]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=env, text=True)
        self.first_line = self._read_line(30.0)
        if not self.first_line.startswith("devportal listening on "):
            self.stop()
            raise RuntimeError(f"devportal did not start: {self.first_line!r} {self.stderr!r}")
        self.base_url = self.first_line.split(" on ", 1)[1]

    def _read_line(self, timeout: float) -> str:
        with selectors.DefaultSelector() as selector:
            selector.register(self.process.stdout, selectors.EVENT_READ)
            if not selector.select(timeout):
                return ""
        return self.process.stdout.readline().rstrip("\n")

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.rest_of_stdout = self.process.stdout.read()
        self.stderr = self.process.stderr.read()
        self.process.stdout.close()
        self.process.stderr.close()


class Response:
    def __init__(self, status: int, headers, body: bytes):
        self.status = status
        self.headers = headers
        self.body = body

    def json(self):
        return json.loads(self.body.decode("utf-8"))

    @property
    def location(self) -> str | None:
        return self.headers.get("Location")


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


def request(url: str, data: dict | bytes | None = None, headers: dict | None = None,
            context=None) -> Response:
    """One request, redirects not followed, errors returned as responses."""
    if isinstance(data, dict):
        data = urlencode(data).encode()
    req = urllib.request.Request(url, data=data, headers=headers or {})
    if data is not None and "Content-Type" not in (headers or {}):
        req.add_header("Content-Type", "application/x-www-form-urlencoded; charset=utf-8")
    opener = urllib.request.build_opener(_NoRedirect,
                                         urllib.request.HTTPSHandler(context=context))
    try:
        with opener.open(req, timeout=10) as answer:
            return Response(answer.status, answer.headers, answer.read())
    except urllib.error.HTTPError as error:
        with error:
            return Response(error.code, error.headers, error.read())


def pkce_pair() -> tuple[str, str]:
    verifier = secrets.token_urlsafe(48)
    challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest())
    return verifier, challenge.rstrip(b"=").decode()


def authorize_params(state: str | None = "st-1", challenge: str | None = None, **overrides):
    params = {"response_type": "code", "client_id": CLIENT_ID, "redirect_uri": REDIRECT_URI}
    if state is not None:
        params["state"] = state
    if challenge is not None:
        params["code_challenge"] = challenge
        params["code_challenge_method"] = "S256"
    params.update(overrides)
    return {k: v for k, v in params.items() if v is not None}


def redirect_query(location: str) -> dict:
    """The query of a redirect to the app, one value per name."""
    assert location.startswith(REDIRECT_URI + "?"), location
    return {k: v[-1] for k, v in parse_qs(urlsplit(location).query,
                                          keep_blank_values=True).items()}


def sign_in(base_url: str, user="demo", password="demo", context=None, **params) -> Response:
    """Submits the sign-in form as the page would; the answer is not followed."""
    form = authorize_params(**params)
    form.update(username=user, password=password, action="signin")
    return request(base_url + "/oauth/authorize", form, context=context)


def get_code(base_url: str, **params) -> str:
    answer = sign_in(base_url, **params)
    assert answer.status == 302, answer.status
    return redirect_query(answer.location)["code"]


def exchange(base_url: str, code: str, verifier: str | None = None, context=None,
             **overrides) -> Response:
    form = {"client_id": CLIENT_ID, "client_secret": CLIENT_SECRET,
            "redirect_uri": REDIRECT_URI, "grant_type": "authorization_code", "code": code}
    if verifier is not None:
        form["code_verifier"] = verifier
    form.update(overrides)
    return request(base_url + "/oauth/token",
                   {k: v for k, v in form.items() if v is not None}, context=context)


def access_token(base_url: str, user="demo", password="demo") -> str:
    code = get_code(base_url, user=user, password=password)
    return exchange(base_url, code).json()["access_token"]


def api(base_url: str, path: str, token: str | None) -> Response:
    headers = {"Content-Type": "application/json"}
    if token is not None:
        headers["authorization"] = "Bearer " + token
    return request(base_url + path, headers=headers)


def clean_env(**extra) -> dict:
    env = dict(os.environ)
    env.update(extra)
    return env
