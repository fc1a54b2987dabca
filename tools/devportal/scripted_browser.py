#!/usr/bin/env python3
"""Stands in for the user's browser in end-to-end runs: named in BROWSER, it is started
with the authorization URL, signs in on the devportal's page, and hands the redirect to
the custom-scheme handler the way a desktop would.

Environment:
  SCRIPTED_BROWSER_USER, SCRIPTED_BROWSER_PASSWORD   who signs in (default demo / demo)
  SCRIPTED_BROWSER_ACTION   signin (default); cancel: close the browser, hand nothing over;
                            deny: press Cancel on the page and hand over the error redirect
  SCRIPTED_BROWSER_HANDLER  program run as `<handler> <redirect URL>`; its status is ours
  SCRIPTED_BROWSER_CA       CA file to trust for https
  SCRIPTED_BROWSER_DELAY    seconds to wait before anything else (default 0), so that a test
                            can act while the browser is still "open"

Exit status: the handler's, 0 for cancel, 1 when the sign-in did not end in a redirect,
2 for a usage error. Nothing it prints carries a code, token or password.
"""

from __future__ import annotations

import os
import ssl
import subprocess
import sys
import time
import urllib.error
import urllib.request
from html.parser import HTMLParser
from urllib.parse import urlencode, urljoin, urlsplit

TIMEOUT = 20


def fail(message: str, status: int = 1) -> int:
    print(f"scripted_browser: {message}", file=sys.stderr)
    return status


class NoRedirect(urllib.request.HTTPRedirectHandler):
    # The redirect goes to a custom scheme that only the desktop can open: read it, never follow.
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        return None


class FormReader(HTMLParser):
    """The first form of the page: its action, method and named input values."""

    def __init__(self):
        super().__init__()
        self.action = None
        self.method = "get"
        self.fields: dict[str, str] = {}
        self.buttons: dict[str, list[str]] = {}
        self._in_form = False
        self._done = False
        self.error_text = ""
        self._in_error = False

    def handle_starttag(self, tag, attrs):
        attrs = {name: value or "" for name, value in attrs}
        if tag == "form" and not self._done:
            self._in_form = True
            self.action = attrs.get("action", "")
            self.method = attrs.get("method", "get").lower()
        elif self._in_form and tag == "input" and attrs.get("name"):
            if attrs.get("type", "text").lower() not in ("submit", "button", "image", "reset"):
                self.fields[attrs["name"]] = attrs.get("value", "")
        elif self._in_form and tag == "button" and attrs.get("name"):
            self.buttons.setdefault(attrs["name"], []).append(attrs.get("value", ""))
        elif tag == "p" and "error" in attrs.get("class", "").split():
            self._in_error = True

    def handle_endtag(self, tag):
        if tag == "form" and self._in_form:
            self._in_form = False
            self._done = True
        elif tag == "p":
            self._in_error = False

    def handle_data(self, data):
        if self._in_error:
            self.error_text += data


def open_no_redirect(opener, url: str, data: bytes | None = None):
    """(status, headers, body) of one request; 3xx answers are returned, not followed."""
    request = urllib.request.Request(url, data=data)
    if data is not None:
        request.add_header("Content-Type", "application/x-www-form-urlencoded")
    try:
        with opener.open(request, timeout=TIMEOUT) as response:
            return response.status, response.headers, response.read()
    except urllib.error.HTTPError as error:
        with error:
            return error.code, error.headers, error.read()


def hand_over(url: str) -> int:
    handler = os.environ.get("SCRIPTED_BROWSER_HANDLER")
    if not handler:
        return fail("SCRIPTED_BROWSER_HANDLER is not set; nothing to hand the redirect to", 2)
    try:
        return subprocess.run([handler, url], stdin=subprocess.DEVNULL).returncode
    except OSError as error:
        return fail(f"cannot run the handler: {error.strerror}")


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        return fail("usage: scripted_browser.py <authorization URL>", 2)
    url = argv[1]
    action = os.environ.get("SCRIPTED_BROWSER_ACTION", "signin")
    if action not in ("signin", "cancel", "deny"):
        return fail(f"unknown SCRIPTED_BROWSER_ACTION {action!r}", 2)
    try:
        delay = float(os.environ.get("SCRIPTED_BROWSER_DELAY") or 0)
    except ValueError:
        return fail("SCRIPTED_BROWSER_DELAY is not a number of seconds", 2)
    time.sleep(max(delay, 0))
    if action == "cancel":
        return 0  # the user closed the window: nothing comes back
    if urlsplit(url).scheme not in ("http", "https"):
        return fail("the authorization URL is not http or https", 2)

    context = ssl.create_default_context(cafile=os.environ.get("SCRIPTED_BROWSER_CA") or None)
    opener = urllib.request.build_opener(NoRedirect, urllib.request.HTTPSHandler(context=context))

    try:
        status, headers, body = open_no_redirect(opener, url)
        if status in (301, 302, 303, 307, 308):
            # the server refused the request at once, towards the app
            return hand_over(urljoin(url, headers.get("Location", "")))
        if status != 200:
            return fail(f"the sign-in page answered {status}")
        form = FormReader()
        form.feed(body.decode("utf-8", errors="replace"))
        if form.action is None:
            return fail("the sign-in page has no form")
        fields = dict(form.fields)
        fields["username"] = os.environ.get("SCRIPTED_BROWSER_USER", "demo")
        fields["password"] = os.environ.get("SCRIPTED_BROWSER_PASSWORD", "demo")
        fields["action"] = "cancel" if action == "deny" else "signin"
        target = urljoin(url, form.action)
        if form.method == "post":
            status, headers, body = open_no_redirect(opener, target, urlencode(fields).encode())
        else:
            status, headers, body = open_no_redirect(opener, target + "?" + urlencode(fields))
    except (urllib.error.URLError, OSError) as error:
        reason = getattr(error, "reason", error)
        return fail(f"cannot reach the sign-in server: {reason}")

    if status not in (301, 302, 303, 307, 308) or not headers.get("Location"):
        page = FormReader()
        page.feed(body.decode("utf-8", errors="replace"))
        detail = f": {page.error_text.strip()}" if page.error_text.strip() else ""
        return fail(f"sign-in did not redirect (status {status}){detail}")
    return hand_over(urljoin(target, headers["Location"]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
