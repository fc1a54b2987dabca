"""The sign-in page and the token endpoint of the portal stand-in."""

import threading
import unittest
from urllib.parse import urlencode

from harness import (CLIENT_ID, CLIENT_SECRET, REDIRECT_URI, SEED, DevPortal, api,
                     authorize_params, exchange, get_code, pkce_pair, redirect_query, request,
                     sign_in)

import devportal  # importable once harness has put tools/devportal on the path


class SignInPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.portal = DevPortal()
        cls.base = cls.portal.base_url

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()

    def authorize_url(self, **params):
        return self.base + "/oauth/authorize?" + urlencode(authorize_params(**params))

    def test_form_carries_the_request_and_the_credential_fields(self):
        answer = request(self.authorize_url(state="a&b<c>", challenge=pkce_pair()[1]))
        self.assertEqual(answer.status, 200)
        self.assertTrue(answer.headers["Content-Type"].startswith("text/html"))
        page = answer.body.decode()
        for needle in ('name="username"', 'type="password"', 'value="a&amp;b&lt;c&gt;"',
                       'name="code_challenge"', 'value="cancel"'):
            self.assertIn(needle, page)

    def test_unknown_client_or_redirect_uri_never_redirects(self):
        cases = {
            "wrong client": dict(client_id="SomeoneElse"),
            "no client": dict(client_id=None),
            "other redirect uri": dict(redirect_uri="com.evil.app://callback"),
            "redirect uri with a path": dict(redirect_uri=REDIRECT_URI + "/x"),
            "no redirect uri": dict(redirect_uri=None),
        }
        for name, params in cases.items():
            with self.subTest(name):
                got = request(self.authorize_url(**params))
                self.assertEqual(got.status, 400)
                self.assertIsNone(got.location)
                # a forged form post is refused in the same way, even with good credentials
                posted = sign_in(self.base, **params)
                self.assertEqual(posted.status, 400)
                self.assertIsNone(posted.location)

    def test_malformed_requests_go_back_to_the_app_as_errors(self):
        cases = [
            (dict(response_type="token"), "unsupported_response_type"),
            (dict(code_challenge="x" * 43, code_challenge_method="plain"), "invalid_request"),
            (dict(code_challenge="x" * 43), "invalid_request"),
            (dict(code_challenge="short", code_challenge_method="S256"), "invalid_request"),
        ]
        for params, error in cases:
            with self.subTest(params=params):
                got = request(self.authorize_url(state="s9", **params))
                self.assertEqual(got.status, 302)
                self.assertEqual(redirect_query(got.location), {"error": error, "state": "s9"})

    def test_sign_in_redirects_with_a_code_and_the_state(self):
        cases = [("st-1", {"state": "st-1"}), ("", {"state": ""}),
                 ("a b&c=d/é", {"state": "a b&c=d/é"}), (None, {})]
        for state, echoed in cases:
            with self.subTest(state=state):
                answer = sign_in(self.base, state=state)
                self.assertEqual(answer.status, 302)
                query = redirect_query(answer.location)
                self.assertRegex(query.pop("code"), r"^[A-Za-z0-9_-]{20,}$")
                self.assertEqual(query, echoed)

    def test_wrong_credentials_show_the_form_again(self):
        for user, password in [("demo", "wrong"), ("nobody", "demo"), ("demo", ""),
                               ("DEMO", "demo")]:
            with self.subTest(user=user, password=password):
                answer = sign_in(self.base, user=user, password=password)
                self.assertEqual(answer.status, 200)
                self.assertIsNone(answer.location)
                page = answer.body.decode()
                self.assertIn("Wrong user name or password", page)
                self.assertIn('name="password"', page)
                self.assertNotIn("code=", page)

    def test_cancel_redirects_access_denied(self):
        form = authorize_params(state="c1")
        form.update(action="cancel")
        answer = request(self.base + "/oauth/authorize", form)
        self.assertEqual(answer.status, 302)
        self.assertEqual(redirect_query(answer.location), {"error": "access_denied", "state": "c1"})


class TokenEndpoint(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.portal = DevPortal()
        cls.base = cls.portal.base_url

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()

    def assertToken(self, answer):
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.headers["Content-Type"], "application/json")
        self.assertEqual(answer.headers["Cache-Control"], "no-store")
        body = answer.json()
        self.assertEqual(set(body), {"access_token", "token_type", "expires_in"})
        self.assertEqual((body["token_type"], body["expires_in"]), ("Bearer", 3600))
        self.assertEqual(api(self.base, "/app/v1/my-apps?access=SAML2",
                             body["access_token"]).status, 200)
        return body["access_token"]

    def assertRefused(self, answer, error="invalid_grant"):
        self.assertEqual(answer.status, 400)
        self.assertEqual(answer.json(), {"error": error})

    def test_pkce(self):
        verifier, challenge = pkce_pair()
        other_verifier, _ = pkce_pair()
        cases = [
            ("right verifier", challenge, verifier, True),
            ("wrong verifier", challenge, other_verifier, False),
            ("verifier missing", challenge, None, False),
            ("challenge sent as verifier", challenge, challenge, False),
            ("no challenge, no verifier", None, None, True),
            ("no challenge, a verifier anyway", None, verifier, True),
        ]
        for name, sent_challenge, sent_verifier, ok in cases:
            with self.subTest(name):
                code = get_code(self.base, challenge=sent_challenge)
                answer = exchange(self.base, code, sent_verifier)
                if ok:
                    self.assertToken(answer)
                else:
                    self.assertRefused(answer)

    def test_the_body_encoding_the_app_sends_is_understood(self):
        # "+" for spaces, upper-case escapes, the charset parameter on the type
        verifier, challenge = pkce_pair()
        code = get_code(self.base, challenge=challenge)
        body = "&".join(f"{k}={v}" for k, v in [
            ("client_id", CLIENT_ID), ("client_secret", CLIENT_SECRET),
            ("redirect_uri", "com.example.quillmere%3A%2F%2Fcallback"),
            ("grant_type", "authorization_code"), ("code", code), ("code_verifier", verifier)])
        answer = request(self.base + "/oauth/token", body.encode(), {
            "Content-Type": "application/x-www-form-urlencoded; charset=utf-8"})
        self.assertToken(answer)

    def test_code_is_single_use_and_a_replay_revokes_its_token(self):
        code = get_code(self.base)
        token = self.assertToken(exchange(self.base, code))
        self.assertRefused(exchange(self.base, code))
        self.assertEqual(api(self.base, "/app/v1/my-apps?access=SAML2", token).status, 401)

    def test_a_failed_exchange_uses_the_code_up(self):
        verifier, challenge = pkce_pair()
        code = get_code(self.base, challenge=challenge)
        self.assertRefused(exchange(self.base, code, pkce_pair()[0]))
        self.assertRefused(exchange(self.base, code, verifier))

    def test_client_authentication(self):
        cases = {
            "wrong secret": dict(client_secret="TestSecret000000000000000000Zy"),
            "no secret": dict(client_secret=None),
            "empty secret": dict(client_secret=""),
            "secret with different case": dict(client_secret=CLIENT_SECRET.lower()),
            "wrong client": dict(client_id="TestClient0000000000000000002A"),
        }
        code = get_code(self.base)
        for name, overrides in cases.items():
            with self.subTest(name):
                self.assertRefused(exchange(self.base, code, **overrides), "invalid_client")
        # someone without the secret cannot spend the user's code
        self.assertToken(exchange(self.base, code))

    def test_grant_refusals(self):
        cases = {
            "unknown code": (dict(code="not-a-code"), "invalid_grant"),
            "no code": (dict(code=None), "invalid_grant"),
            "other redirect uri": (dict(redirect_uri="com.example.other://callback"),
                                   "invalid_grant"),
            "no redirect uri": (dict(redirect_uri=None), "invalid_grant"),
            "other grant type": (dict(grant_type="client_credentials"), "unsupported_grant_type"),
        }
        for name, (overrides, error) in cases.items():
            with self.subTest(name):
                code = overrides.pop("code", get_code(self.base))
                self.assertRefused(exchange(self.base, code, **overrides), error)

    def test_malformed_token_requests(self):
        code = get_code(self.base)
        good = urlencode({"client_id": CLIENT_ID, "client_secret": CLIENT_SECRET,
                          "redirect_uri": REDIRECT_URI, "grant_type": "authorization_code",
                          "code": code})
        cases = {
            "a parameter twice": (good + "&code=" + code,
                                  "application/x-www-form-urlencoded"),
            "json body": ('{"code": "x"}', "application/json"),
            "bad utf-8": (good + "&x=%FF", "application/x-www-form-urlencoded"),
        }
        for name, (body, content_type) in cases.items():
            with self.subTest(name):
                answer = request(self.base + "/oauth/token", body.encode(),
                                 {"Content-Type": content_type})
                self.assertRefused(answer, "invalid_request")
        # none of them spent the code
        self.assertToken(exchange(self.base, code))


class CodeLifetime(unittest.TestCase):
    """Runs the server in this process, so that its clock can be moved."""

    def setUp(self):
        self.now = 1000.0
        self.portal = devportal.Portal(devportal.load_seed(SEED), CLIENT_ID, CLIENT_SECRET,
                                       REDIRECT_URI, clock=lambda: self.now)
        self.server = devportal.make_server(self.portal)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = self.portal.base_url

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()

    def test_codes_expire_after_a_minute(self):
        for age, ok in [(59.9, True), (60.0, False), (600.0, False)]:
            with self.subTest(age=age):
                code = get_code(self.base)
                self.now += age
                answer = exchange(self.base, code)
                self.assertEqual(answer.status, 200 if ok else 400)

    def test_tokens_expire_after_an_hour(self):
        token = exchange(self.base, get_code(self.base)).json()["access_token"]
        self.now += 3599
        self.assertEqual(api(self.base, "/app/v1/my-apps?access=SAML2", token).status, 200)
        self.now += 1
        self.assertEqual(api(self.base, "/app/v1/my-apps?access=SAML2", token).status, 401)


if __name__ == "__main__":
    unittest.main()
