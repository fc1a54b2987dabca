#!/usr/bin/env python3
"""A local stand-in for the identity portal: the sign-in page, the OAuth endpoints, the
portal's REST API over a seed file, and SAML assertions that moto's STS accepts.

Loopback only. Standard library only, so that it runs on any machine with Python 3.11.

    devportal.py --client-secret S [--port 0] [--seed FILE] [--cert C --key K]
    devportal.py --make-test-ca DIR
"""

from __future__ import annotations

import argparse
import base64
import hashlib
import hmac
import html
import json
import os
import re
import secrets
import signal
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.request
import uuid
import xml.etree.ElementTree as ET
import zlib
from datetime import datetime, timedelta, timezone
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qsl, quote, unquote, urlencode, urlsplit

HERE = Path(__file__).resolve().parent
DEFAULT_SEED = HERE / "seed.json"
DEFAULT_CLIENT_ID = "QuillmereDevportalClient000001"
DEFAULT_REDIRECT_URI = "com.example.quillmere://callback"
CODE_LIFETIME = 60.0
TOKEN_LIFETIME = 3600
# AWS's federation: a sign-in token serves one login within 15 minutes; a console session
# lasts 15 minutes to 12 hours.
SIGNIN_TOKEN_LIFETIME = 900.0
SHORTEST_CONSOLE_SESSION = 900
LONGEST_CONSOLE_SESSION = 43200
ASSUMED_ROLE_RE = re.compile(r"^arn:aws[a-z-]*:sts::(\d{12}):assumed-role/([^/]+)/")

AWS_ROLE = "https://aws.amazon.com/SAML/Attributes/Role"
AWS_ROLE_SESSION_NAME = "https://aws.amazon.com/SAML/Attributes/RoleSessionName"
AWS_SESSION_DURATION = "https://aws.amazon.com/SAML/Attributes/SessionDuration"
SAMLP = "urn:oasis:names:tc:SAML:2.0:protocol"
SAML = "urn:oasis:names:tc:SAML:2.0:assertion"
ET.register_namespace("samlp", SAMLP)
ET.register_namespace("saml", SAML)

# RFC 7636 section 4.1
VERIFIER_RE = re.compile(r"^[A-Za-z0-9\-._~]{43,128}$")
ICON_NAME_RE = re.compile(r"^[A-Za-z0-9_-]+$")


class SeedError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Seed data

def load_seed(path: Path) -> dict:
    try:
        seed = json.loads(Path(path).read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise SeedError(f"cannot read seed file {path}: {error}") from error
    users = seed.get("users")
    apps = seed.get("apps")
    if not isinstance(users, list) or not users or not isinstance(apps, list):
        raise SeedError(f"{path}: needs a non-empty 'users' list and an 'apps' list")
    app_ids = set()
    for app in apps:
        if not isinstance(app, dict) or not isinstance(app.get("id"), str):
            raise SeedError(f"{path}: every app needs a text 'id'")
        if app["id"] in app_ids:
            raise SeedError(f"{path}: app id {app['id']!r} appears twice")
        app_ids.add(app["id"])
        icon = app.get("icon")
        if icon is not None and not ICON_NAME_RE.match(str(icon.get("file", ""))):
            raise SeedError(f"{path}: app {app['id']!r} has a bad icon file name")
    for user in users:
        if not isinstance(user.get("username"), str) or not isinstance(user.get("password"), str):
            raise SeedError(f"{path}: every user needs a text 'username' and 'password'")
        for app_id in user.get("apps", []):
            if app_id not in app_ids:
                raise SeedError(f"{path}: user {user['username']!r} has unknown app {app_id!r}")
    return seed


# ---------------------------------------------------------------------------------------------
# Icons: small generated PNGs, so the demo shows pictures without shipping any

def _png_chunk(tag: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))


def _hex_rgb(text: str) -> tuple[int, int, int]:
    text = text.lstrip("#")
    return int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)


def make_icon_png(background: str, accent: str, size: int = 64) -> bytes:
    """A rounded square in `background` with a disc in `accent`, RGBA."""
    bg = _hex_rgb(background)
    fg = _hex_rgb(accent)
    corner = size // 5
    centre = (size - 1) / 2
    disc = size * 0.3
    rows = []
    for y in range(size):
        row = bytearray(b"\x00")  # filter: none
        for x in range(size):
            # distance outside the inner rectangle decides the rounded corners
            dx = max(corner - x, x - (size - 1 - corner), 0)
            dy = max(corner - y, y - (size - 1 - corner), 0)
            if dx * dx + dy * dy > corner * corner:
                row += b"\x00\x00\x00\x00"
            elif (x - centre) ** 2 + (y - centre) ** 2 <= disc * disc:
                row += bytes(fg) + b"\xff"
            else:
                row += bytes(bg) + b"\xff"
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header)
            + _png_chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + _png_chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# SAML

def _resolve(value: str, user: dict) -> str:
    return (value.replace("${user.username}", user["username"])
                 .replace("${user.email}", user.get("email", user["username"])))


def _values(attribute: dict) -> list[str]:
    value = attribute.get("value")
    return [value] if isinstance(value, str) else list(value or [])


def user_attributes(app: dict, user: dict) -> list[dict]:
    """The app's SAML attributes as the API shows them, with the user's details filled in."""
    result = []
    for attribute in app.get("attributes", []):
        value = attribute.get("value")
        if isinstance(value, str):
            value = _resolve(value, user)
        elif isinstance(value, list):
            value = [_resolve(v, user) if isinstance(v, str) else v for v in value]
        result.append({"name": attribute["name"], "value": value})
    return result


def saml_response(app: dict, user: dict, issuer: str, now: float) -> str:
    """Base64 of an unsigned SAML 2.0 Response for the user and app.

    STS wants exactly one value in each AWS attribute, so an app with several roles
    asserts its first one."""
    attributes = {a["name"]: _values(a) for a in user_attributes(app, user)}
    roles = [v for v in attributes.get(AWS_ROLE, []) if isinstance(v, str)]
    if not roles:
        raise SeedError(f"app {app['id']!r} has no role to assert")
    session_name = (attributes.get(AWS_ROLE_SESSION_NAME) or
                    [user.get("email", user["username"])])[0]
    duration = (attributes.get(AWS_SESSION_DURATION) or ["3600"])[0]

    def stamp(seconds: float) -> str:
        moment = datetime.fromtimestamp(now + seconds, tz=timezone.utc)
        return moment.strftime("%Y-%m-%dT%H:%M:%SZ")

    audience = "https://signin.aws.amazon.com/saml"
    response = ET.Element(f"{{{SAMLP}}}Response", {
        "ID": "_" + uuid.uuid4().hex, "Version": "2.0", "IssueInstant": stamp(0),
        "Destination": audience})
    ET.SubElement(response, f"{{{SAML}}}Issuer").text = issuer
    status = ET.SubElement(response, f"{{{SAMLP}}}Status")
    ET.SubElement(status, f"{{{SAMLP}}}StatusCode",
                  {"Value": "urn:oasis:names:tc:SAML:2.0:status:Success"})
    assertion = ET.SubElement(response, f"{{{SAML}}}Assertion", {
        "ID": "_" + uuid.uuid4().hex, "Version": "2.0", "IssueInstant": stamp(0)})
    ET.SubElement(assertion, f"{{{SAML}}}Issuer").text = issuer
    subject = ET.SubElement(assertion, f"{{{SAML}}}Subject")
    ET.SubElement(subject, f"{{{SAML}}}NameID", {
        "Format": "urn:oasis:names:tc:SAML:1.1:nameid-format:unspecified"}).text = session_name
    confirmation = ET.SubElement(subject, f"{{{SAML}}}SubjectConfirmation",
                                 {"Method": "urn:oasis:names:tc:SAML:2.0:cm:bearer"})
    ET.SubElement(confirmation, f"{{{SAML}}}SubjectConfirmationData",
                  {"NotOnOrAfter": stamp(300), "Recipient": audience})
    conditions = ET.SubElement(assertion, f"{{{SAML}}}Conditions",
                               {"NotBefore": stamp(-60), "NotOnOrAfter": stamp(300)})
    restriction = ET.SubElement(conditions, f"{{{SAML}}}AudienceRestriction")
    ET.SubElement(restriction, f"{{{SAML}}}Audience").text = "urn:amazon:webservices"
    authn = ET.SubElement(assertion, f"{{{SAML}}}AuthnStatement",
                          {"AuthnInstant": stamp(0), "SessionIndex": "_" + uuid.uuid4().hex})
    context = ET.SubElement(authn, f"{{{SAML}}}AuthnContext")
    ET.SubElement(context, f"{{{SAML}}}AuthnContextClassRef").text = (
        "urn:oasis:names:tc:SAML:2.0:ac:classes:PasswordProtectedTransport")
    statement = ET.SubElement(assertion, f"{{{SAML}}}AttributeStatement")
    for name, value in ((AWS_ROLE_SESSION_NAME, session_name), (AWS_ROLE, roles[0]),
                        (AWS_SESSION_DURATION, duration)):
        attribute = ET.SubElement(statement, f"{{{SAML}}}Attribute", {
            "Name": name, "NameFormat": "urn:oasis:names:tc:SAML:2.0:attrname-format:uri"})
        ET.SubElement(attribute, f"{{{SAML}}}AttributeValue").text = value
    xml = ET.tostring(response, encoding="utf-8", xml_declaration=True)
    return base64.b64encode(xml).decode("ascii")


# ---------------------------------------------------------------------------------------------
# State shared by the request threads

class Portal:
    def __init__(self, seed: dict, client_id: str, client_secret: str, redirect_uri: str,
                 clock=time.monotonic, wall_clock=time.time, record=lambda secret: None):
        self.seed = seed
        # Hears every code, verifier, token and assertion, for audits that look for leaks.
        self.record = record
        self.client_id = client_id
        self.client_secret = client_secret
        self.redirect_uri = redirect_uri
        self.clock = clock
        self.wall_clock = wall_clock
        # While set, the API refuses every token, however fresh (POST /devportal/refuse-tokens).
        self.refuse_tokens = False
        self.base_url = ""
        self.users = {u["username"]: u for u in seed["users"]}
        self.apps = {a["id"]: a for a in seed["apps"]}
        self.icons = {}
        for app in seed["apps"]:
            icon = app.get("icon")
            if icon:
                self.icons[icon["file"] + ".png"] = make_icon_png(
                    icon.get("background", "#673AB7"), icon.get("accent", "#FFFFFF"))
        self._lock = threading.Lock()
        self._codes: dict[str, dict] = {}
        self._tokens: dict[str, dict] = {}
        # The STS whose keys the federation endpoint accepts; None: any ASIA key will do.
        self.sts_url: str | None = None
        self._signin_tokens: dict[str, dict] = {}

    # Sign-in ----------------------------------------------------------------------------------

    def check_password(self, username: str, password: str) -> dict | None:
        user = self.users.get(username)
        if user is None:
            # same work either way, so timing does not tell which part was wrong
            hmac.compare_digest(password.encode(), b"\x00" * len(password.encode()))
            return None
        if hmac.compare_digest(password.encode(), user["password"].encode()):
            return user
        return None

    def issue_code(self, username: str, redirect_uri: str, challenge: str | None) -> str:
        code = secrets.token_urlsafe(24)
        self.record(code)
        with self._lock:
            self._codes[code] = {"username": username, "redirect_uri": redirect_uri,
                                 "challenge": challenge, "issued": self.clock(),
                                 "used": False, "tokens": []}
        return code

    def exchange_code(self, form: dict) -> tuple[int, dict]:
        if form.get("grant_type") != "authorization_code":
            return 400, {"error": "unsupported_grant_type"}
        if not (hmac.compare_digest(form.get("client_id", "").encode(), self.client_id.encode())
                and hmac.compare_digest(form.get("client_secret", "").encode(),
                                        self.client_secret.encode())):
            return 400, {"error": "invalid_client"}
        code = form.get("code", "")
        with self._lock:
            grant = self._codes.get(code)
            if grant is None:
                return 400, {"error": "invalid_grant"}
            if grant["used"]:
                # A replayed code means it leaked: withdraw what it bought (RFC 6749 4.1.2).
                for token in grant["tokens"]:
                    self._tokens.pop(token, None)
                return 400, {"error": "invalid_grant"}
            # Any attempt by the rightful client uses the code up, so a wrong verifier
            # cannot be followed by guesses.
            grant["used"] = True
            if self.clock() - grant["issued"] >= CODE_LIFETIME:
                return 400, {"error": "invalid_grant"}
            if form.get("redirect_uri") != grant["redirect_uri"]:
                return 400, {"error": "invalid_grant"}
            if grant["challenge"] is not None:
                verifier = form.get("code_verifier", "")
                self.record(verifier)
                if not VERIFIER_RE.match(verifier):
                    return 400, {"error": "invalid_grant"}
                digest = hashlib.sha256(verifier.encode("ascii")).digest()
                expected = base64.urlsafe_b64encode(digest).rstrip(b"=")
                if not hmac.compare_digest(expected, grant["challenge"].encode()):
                    return 400, {"error": "invalid_grant"}
            token = secrets.token_urlsafe(32)
            self.record(token)
            self._tokens[token] = {"username": grant["username"],
                                   "expires": self.clock() + TOKEN_LIFETIME}
            grant["tokens"].append(token)
        return 200, {"access_token": token, "token_type": "Bearer", "expires_in": TOKEN_LIFETIME}

    def revoke_tokens(self) -> int:
        """Withdraws every token issued so far, as a portal does when a session is ended."""
        with self._lock:
            count = len(self._tokens)
            self._tokens.clear()
        return count

    def user_for_token(self, token: str) -> dict | None:
        with self._lock:
            if self.refuse_tokens:
                return None
            entry = self._tokens.get(token)
            if entry is None or self.clock() >= entry["expires"]:
                return None
            return self.users.get(entry["username"])

    # Federation -------------------------------------------------------------------------------

    def caller_of(self, session: dict) -> tuple[str, str] | None:
        """(account, role) of temporary keys, as the paired STS knows them; None when it does
        not know them as an assumed role's."""
        if self.sts_url is None:
            return ("unknown account", "unknown role")
        body = b"Action=GetCallerIdentity&Version=2011-06-15"
        request = sigv4_request(self.sts_url, body, session["sessionId"],
                                session["sessionKey"], session["sessionToken"],
                                datetime.now(timezone.utc))
        try:
            # Straight to the loopback STS, whatever proxy the environment names.
            opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
            with opener.open(request, timeout=10) as answer:
                text = answer.read().decode("utf-8")
        except (OSError, ValueError):
            return None
        match = re.search(r"<Arn>([^<]*)</Arn>", text)
        role = ASSUMED_ROLE_RE.match(match.group(1)) if match else None
        return (role.group(1), role.group(2)) if role else None

    def issue_signin_token(self, query: dict) -> tuple[int, dict | str]:
        try:
            session = json.loads(query.get("Session", ""))
        except ValueError:
            return 400, "Session is not JSON"
        fields = ("sessionId", "sessionKey", "sessionToken")
        if (not isinstance(session, dict)
                or not all(isinstance(session.get(f), str) and session[f] for f in fields)):
            return 400, "Session needs sessionId, sessionKey and sessionToken"
        if not session["sessionId"].startswith("ASIA"):
            return 400, "Session does not hold temporary credentials"
        duration = query.get("SessionDuration", str(SHORTEST_CONSOLE_SESSION))
        if (not duration.isdigit()
                or not SHORTEST_CONSOLE_SESSION <= int(duration) <= LONGEST_CONSOLE_SESSION):
            return 400, "SessionDuration must be 900 to 43200"
        caller = self.caller_of(session)
        if caller is None:
            return 400, "The security token included in the request is invalid"
        token = secrets.token_urlsafe(48)
        self.record(token)
        with self._lock:
            self._signin_tokens[token] = {
                "account": caller[0], "role": caller[1], "sessionDuration": int(duration),
                "issued": self.clock(), "used": False}
        return 200, {"SigninToken": token}

    def use_signin_token(self, token: str) -> dict | None:
        with self._lock:
            grant = self._signin_tokens.get(token)
            if (grant is None or grant["used"]
                    or self.clock() - grant["issued"] >= SIGNIN_TOKEN_LIFETIME):
                return None
            grant["used"] = True
            return dict(grant)

    def issued_signin_tokens(self) -> list[dict]:
        with self._lock:
            return [{"SigninToken": token, **{k: v for k, v in grant.items() if k != "issued"}}
                    for token, grant in self._signin_tokens.items()]

    # REST API ---------------------------------------------------------------------------------

    def app_json(self, app: dict) -> dict:
        if "iconUrl" in app:
            icon_url = app["iconUrl"]
        elif app.get("icon"):
            icon_url = f"{self.base_url}/icons/{app['icon']['file']}.png"
        else:
            icon_url = None
        return {"id": app["id"], "name": app["name"], "desc": app.get("desc"),
                "iconUrl": icon_url, "app": dict(app["app"])}

    def user_app(self, user: dict, app_id: str) -> dict | None:
        if app_id not in user.get("apps", []):
            return None
        return self.apps.get(app_id)


# ---------------------------------------------------------------------------------------------
# HTTP

SIGN_IN_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Sign in - devportal</title>
<style>
body {{ font-family: sans-serif; background: #f4f0fa; display: flex; justify-content: center; }}
form {{ background: #fff; margin-top: 10vh; padding: 2em; border-radius: 12px; width: 20em;
       box-shadow: 0 2px 8px rgba(0,0,0,.15); }}
label {{ display: block; margin-top: 1em; }}
input[type=text], input[type=password] {{ width: 100%; box-sizing: border-box; padding: .5em; }}
.error {{ color: #b3261e; }}
.hint {{ color: #666; font-size: 85%; }}
button {{ margin-top: 1.5em; padding: .5em 1.2em; }}
</style></head>
<body><form method="post" action="/oauth/authorize">
<h1>Sign in</h1>
{message}
{hidden}
<label>User name <input type="text" name="username" value="{username}" autofocus
 autocomplete="username"></label>
<label>Password <input type="password" name="password" autocomplete="current-password"></label>
<button type="submit" name="action" value="signin">Sign in</button>
<button type="submit" name="action" value="cancel">Cancel</button>
<p class="hint">Local stand-in. Users: {users}</p>
</form></body></html>
"""

CONSOLE_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>AWS console - devportal</title>
<style>
body {{ font-family: sans-serif; background: #232f3e; color: #fff; margin: 0; }}
header {{ background: #161e2d; padding: 1em 2em; font-size: 120%; }}
main {{ padding: 2em; }}
dt {{ color: #ff9900; margin-top: 1em; }}
dd {{ margin: .3em 0 0 0; font-family: monospace; word-break: break-all; }}
</style></head>
<body><header>AWS Management Console (local stand-in)</header>
<main><h1 id="signed-in">Signed in as {role}</h1>
<dl><dt>Account</dt><dd id="account">{account}</dd>
<dt>Destination</dt><dd id="destination">{destination}</dd>
<dt>Issuer</dt><dd id="issuer">{issuer}</dd>
<dt>Session</dt><dd id="session">{duration} s</dd></dl></main></body></html>
"""

ERROR_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Sign-in error</title></head>
<body><h1>Sign-in error</h1><p>{message}</p></body></html>
"""

AUTHORIZE_FIELDS = ("response_type", "client_id", "redirect_uri", "state", "code_challenge",
                    "code_challenge_method", "scope")


class DuplicateParameter(ValueError):
    pass


def parse_form(text: str) -> dict:
    pairs = parse_qsl(text, keep_blank_values=True, encoding="utf-8", errors="strict")
    form = {}
    for name, value in pairs:
        if name in form:
            raise DuplicateParameter(name)
        form[name] = value
    return form


def add_query(uri: str, params: dict) -> str:
    return uri + ("&" if "?" in uri else "?") + urlencode(params, quote_via=quote)


class Handler(BaseHTTPRequestHandler):
    server_version = "devportal/1"
    portal: Portal  # set on the subclass made by make_server
    log_requests = False
    timeout = 30

    # Request lines carry states and challenges; say only what was asked for and how it went.
    def log_request(self, code="-", size="-"):
        if self.log_requests:
            path = urlsplit(self.path).path
            sys.stderr.write(f"devportal: {self.command} {path} {code}\n")

    def log_message(self, format, *args):
        pass

    # Helpers ----------------------------------------------------------------------------------

    def _send(self, status: int, body: bytes, content_type: str, headers: dict | None = None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _json(self, status: int, value, headers: dict | None = None):
        self._send(status, json.dumps(value).encode("utf-8"), "application/json", headers)

    def _html(self, status: int, text: str):
        self._send(status, text.encode("utf-8"), "text/html; charset=utf-8")

    def _redirect(self, location: str):
        self._send(302, b"", "text/plain", {"Location": location})

    def _read_body(self) -> bytes:
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > 1 << 20:
            raise ValueError("body too large")
        return self.rfile.read(length)

    # Routing ----------------------------------------------------------------------------------

    def do_GET(self):
        self._route("GET")

    def do_POST(self):
        self._route("POST")

    def _route(self, method: str):
        parts = urlsplit(self.path)
        try:
            segments = [unquote(s, errors="strict") for s in parts.path.split("/")[1:]]
        except UnicodeDecodeError:
            return self._json(404, {"error": "not_found"})
        try:
            if segments == ["oauth", "authorize"]:
                if method == "GET":
                    return self._authorize(parse_form(parts.query), show_form=True)
                return self._authorize_post()
            if segments == ["oauth", "token"] and method == "POST":
                return self._token()
            if segments == ["federation"] and method == "GET":
                return self._federation(parse_form(parts.query))
            if segments == ["devportal", "signin-tokens"] and method == "GET":
                return self._json(200, self.portal.issued_signin_tokens())
            if segments == ["devportal", "revoke-tokens"] and method == "POST":
                return self._json(200, {"revoked": self.portal.revoke_tokens()})
            if segments == ["devportal", "refuse-tokens"] and method == "POST":
                self.portal.refuse_tokens = parse_form(parts.query).get("on") != "0"
                return self._json(200, {"refusing": self.portal.refuse_tokens})
            if len(segments) == 2 and segments[0] == "icons" and method == "GET":
                return self._icon(segments[1])
            if segments[:3] == ["app", "v1", "my-apps"] and method == "GET":
                return self._api(segments[3:], parts.query)
        except (DuplicateParameter, UnicodeDecodeError, ValueError):
            if segments == ["oauth", "token"]:
                return self._json(400, {"error": "invalid_request"})
            return self._html(400, ERROR_PAGE.format(message="Malformed request."))
        self._json(404, {"error": "not_found"})

    # Sign-in ----------------------------------------------------------------------------------

    def _sign_in_page(self, request: dict, username: str = "", message: str = "") -> None:
        hidden = "\n".join(
            f'<input type="hidden" name="{name}" value="{html.escape(request[name])}">'
            for name in AUTHORIZE_FIELDS if name in request)
        users = ", ".join(html.escape(u) for u in self.portal.users)
        self._html(200, SIGN_IN_PAGE.format(
            message=f'<p class="error">{html.escape(message)}</p>' if message else "",
            hidden=hidden, username=html.escape(username), users=users))

    def _authorize(self, request: dict, show_form: bool, form: dict | None = None):
        portal = self.portal
        # Until client and redirect URI are known good, nothing may be sent back to them.
        if request.get("client_id") != portal.client_id:
            return self._html(400, ERROR_PAGE.format(message="Unknown client_id."))
        if request.get("redirect_uri") != portal.redirect_uri:
            return self._html(400, ERROR_PAGE.format(message="redirect_uri is not registered."))
        redirect_uri = request["redirect_uri"]
        echo = {"state": request["state"]} if "state" in request else {}

        def refuse(error: str):
            return self._redirect(add_query(redirect_uri, {"error": error, **echo}))

        if request.get("response_type") != "code":
            return refuse("unsupported_response_type")
        challenge = request.get("code_challenge")
        if challenge is not None and (request.get("code_challenge_method") != "S256"
                                      or not VERIFIER_RE.match(challenge)):
            return refuse("invalid_request")
        if show_form:
            return self._sign_in_page(request)

        if form.get("action") == "cancel":
            return refuse("access_denied")
        username = form.get("username", "")
        user = portal.check_password(username, form.get("password", ""))
        if user is None:
            return self._sign_in_page(request, username, "Wrong user name or password.")
        code = portal.issue_code(user["username"], redirect_uri, challenge)
        self._redirect(add_query(redirect_uri, {"code": code, **echo}))

    def _authorize_post(self):
        form = parse_form(self._read_body().decode("utf-8"))
        request = {name: form[name] for name in AUTHORIZE_FIELDS if name in form}
        self._authorize(request, show_form=False, form=form)

    def _token(self):
        content_type = self.headers.get("Content-Type", "")
        if content_type.split(";")[0].strip().lower() != "application/x-www-form-urlencoded":
            return self._json(400, {"error": "invalid_request"})
        form = parse_form(self._read_body().decode("utf-8"))
        status, answer = self.portal.exchange_code(form)
        self._json(status, answer, {"Pragma": "no-cache"})

    # Federation -------------------------------------------------------------------------------

    def _federation(self, query: dict):
        action = query.get("Action")
        if action == "getSigninToken":
            status, answer = self.portal.issue_signin_token(query)
            if status != 200:
                return self._send(status, answer.encode("utf-8"), "text/plain; charset=utf-8")
            return self._json(status, answer)
        if action == "login":
            grant = self.portal.use_signin_token(query.get("SigninToken", ""))
            if grant is None:
                return self._html(400, ERROR_PAGE.format(
                    message="The sign-in token is not valid, was used, or has expired."))
            return self._html(200, CONSOLE_PAGE.format(
                role=html.escape(grant["role"]), account=html.escape(grant["account"]),
                destination=html.escape(query.get("Destination", "")),
                issuer=html.escape(query.get("Issuer", "")), duration=grant["sessionDuration"]))
        return self._send(400, b"Unknown Action", "text/plain; charset=utf-8")

    # REST API ---------------------------------------------------------------------------------

    def _icon(self, name: str):
        data = self.portal.icons.get(name)
        if data is None:
            return self._json(404, {"error": "not_found"})
        self._send(200, data, "image/png")

    def _api(self, rest: list[str], query: str):
        header = self.headers.get("Authorization", "")
        scheme, _, token = header.partition(" ")
        user = None
        if scheme.lower() == "bearer" and token:
            user = self.portal.user_for_token(token)
        if user is None:
            return self._json(401, {"error": "invalid_token"},
                              {"WWW-Authenticate": 'Bearer error="invalid_token"'})
        portal = self.portal
        if rest == []:
            if parse_form(query).get("access") != "SAML2":
                return self._json(400, {"error": "invalid_request"})
            apps = [portal.app_json(portal.apps[i]) for i in user.get("apps", [])]
            return self._json(200, {"data": apps})
        if len(rest) != 2 or rest[1] not in ("attributes", "saml-assertion"):
            return self._json(404, {"error": "not_found"})
        app = portal.user_app(user, rest[0])
        if app is None:
            return self._json(404, {"error": "not_found"})
        if rest[1] == "attributes":
            return self._json(200, {"data": user_attributes(app, user)})
        if not any(a["name"] == AWS_ROLE for a in app.get("attributes", [])):
            return self._json(404, {"error": "not_a_saml_app"})
        assertion = saml_response(app, user, portal.base_url, portal.wall_clock())
        portal.record(assertion)
        self._json(200, {"data": assertion})


def sigv4_request(url: str, body: bytes, access_key: str, secret_key: str, token: str,
                  now: datetime) -> urllib.request.Request:
    """A POST to AWS STS signed with Signature Version 4 for us-east-1."""
    parts = urlsplit(url)
    amz_date = now.strftime("%Y%m%dT%H%M%SZ")
    day = amz_date[:8]
    headers = {"content-type": "application/x-www-form-urlencoded; charset=utf-8",
               "host": parts.netloc, "x-amz-date": amz_date, "x-amz-security-token": token}
    signed = ";".join(sorted(headers))
    canonical = "\n".join(["POST", parts.path or "/", "",
                           *(f"{name}:{headers[name]}" for name in sorted(headers)), "",
                           signed, hashlib.sha256(body).hexdigest()])
    scope = f"{day}/us-east-1/sts/aws4_request"
    to_sign = "\n".join(["AWS4-HMAC-SHA256", amz_date, scope,
                         hashlib.sha256(canonical.encode()).hexdigest()])
    key = ("AWS4" + secret_key).encode()
    for part in (day, "us-east-1", "sts", "aws4_request"):
        key = hmac.new(key, part.encode(), hashlib.sha256).digest()
    signature = hmac.new(key, to_sign.encode(), hashlib.sha256).hexdigest()
    headers["authorization"] = (f"AWS4-HMAC-SHA256 Credential={access_key}/{scope}, "
                                f"SignedHeaders={signed}, Signature={signature}")
    return urllib.request.Request(url, data=body, headers=headers, method="POST")


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        kind = sys.exc_info()[0]
        if kind not in (ConnectionError, ssl.SSLError, socket.timeout, TimeoutError):
            sys.stderr.write(f"devportal: request failed: {kind.__name__ if kind else '?'}\n")


def make_server(portal: Portal, port: int = 0, cert: str | None = None, key: str | None = None,
                log_requests: bool = False) -> Server:
    handler = type("PortalHandler", (Handler,), {"portal": portal,
                                                "log_requests": log_requests})
    server = Server(("127.0.0.1", port), handler)
    scheme = "http"
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        # The handshake happens in the request thread, so a silent client blocks nobody.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
        scheme = "https"
    portal.base_url = f"{scheme}://127.0.0.1:{server.server_address[1]}"
    return server


def make_test_ca(folder: Path) -> None:
    """A throw-away CA and a certificate it signed for the loopback names, via openssl."""
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "server.ext").write_text("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                                       "basicConstraints=CA:FALSE\n"
                                       "extendedKeyUsage=serverAuth\n")
    steps = [
        ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
         "-days", "30", "-subj", "/CN=devportal test CA"],
        ["req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
         "-subj", "/CN=localhost"],
        ["x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-CAcreateserial", "-out", "server.pem", "-days", "30", "-extfile", "server.ext"],
    ]
    for step in steps:
        subprocess.run(["openssl", *step], cwd=folder, check=True, capture_output=True)
    for name in ("ca.key", "server.key"):
        os.chmod(folder / name, 0o600)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Local stand-in for the identity portal.")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one)")
    parser.add_argument("--seed", type=Path, default=DEFAULT_SEED, help="seed data file")
    parser.add_argument("--client-id", default=DEFAULT_CLIENT_ID)
    parser.add_argument("--client-secret",
                        help="the OAuth client secret (default: $DEVPORTAL_CLIENT_SECRET)")
    parser.add_argument("--redirect-uri", default=DEFAULT_REDIRECT_URI)
    parser.add_argument("--cert", help="PEM certificate: serve https")
    parser.add_argument("--key", help="PEM private key of --cert")
    parser.add_argument("--log", action="store_true",
                        help="log method, path and status of each request to stderr")
    parser.add_argument("--record-secrets", type=Path, metavar="FILE",
                        help="append every code, verifier, token and assertion to FILE, one a "
                             "line, so that a test can look for them where they must not be")
    parser.add_argument("--sts-url", metavar="URL",
                        help="the AWS STS (moto) whose keys /federation accepts; without it, "
                             "any temporary key (ASIA...) is taken")
    parser.add_argument("--make-test-ca", type=Path, metavar="DIR",
                        help="write ca.pem, server.pem and server.key to DIR and exit")
    args = parser.parse_args(argv)

    if args.make_test_ca:
        try:
            make_test_ca(args.make_test_ca)
        except (OSError, subprocess.CalledProcessError) as error:
            print(f"devportal: cannot make the test CA: {error}", file=sys.stderr)
            return 1
        print(f"devportal test CA in {args.make_test_ca}: ca.pem, server.pem, server.key")
        return 0

    secret = args.client_secret or os.environ.get("DEVPORTAL_CLIENT_SECRET")
    if not secret:
        parser.error("a client secret is needed: --client-secret or DEVPORTAL_CLIENT_SECRET")
    if bool(args.cert) != bool(args.key):
        parser.error("--cert and --key go together")
    if not 0 <= args.port <= 65535:
        parser.error("--port must be between 0 and 65535")
    try:
        seed = load_seed(args.seed)
    except SeedError as error:
        print(f"devportal: {error}", file=sys.stderr)
        return 1
    record = lambda value: None
    if args.record_secrets:
        def record(value: str):
            with open(args.record_secrets, "a", encoding="utf-8") as file:
                file.write(value + "\n")
    portal = Portal(seed, args.client_id, secret, args.redirect_uri, record=record)
    portal.sts_url = args.sts_url
    try:
        server = make_server(portal, args.port, args.cert, args.key, args.log)
    except (OSError, ssl.SSLError) as error:
        print(f"devportal: cannot listen: {error}", file=sys.stderr)
        return 1

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"devportal listening on {portal.base_url}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
