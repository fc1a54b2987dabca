"""The stand-in's AWS federation endpoint: sign-in tokens for keys its STS issued, each good for
one login within 15 minutes."""

import json
import shutil
import tempfile
import unittest
from urllib.parse import urlencode

from harness import SEED, DevPortal, Moto, access_token, api, isolate_aws_tools, request

import devportal  # found through the harness's path

DEVELOPER = "arn:aws:iam::123456789012:role/Developer"
PROVIDER = "arn:aws:iam::123456789012:saml-provider/Portal"
FAKE = {"sessionId": "ASIAFAKE00000001", "sessionKey": "k", "sessionToken": "t"}


def get_token_url(base: str, session, duration="3600") -> str:
    text = session if isinstance(session, str) else json.dumps(session)
    return f"{base}/federation?" + urlencode(
        {"Action": "getSigninToken", "SessionDuration": duration, "Session": text})


def login_url(base: str, token: str, destination="https://console.aws.amazon.com/s3/") -> str:
    return f"{base}/federation?" + urlencode(
        {"Action": "login", "Issuer": "https://portal.example", "Destination": destination,
         "SigninToken": token})


@unittest.skipUnless(shutil.which("moto_server"), "moto_server is not installed")
class PairedWithSts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        isolate_aws_tools(cls.home.name)
        cls.moto = Moto()
        cls.portal = DevPortal("--sts-url", cls.moto.url)
        import botocore.session
        sts = botocore.session.get_session().create_client(
            "sts", region_name="us-east-1", endpoint_url=cls.moto.url)
        token = access_token(cls.portal.base_url)
        assertion = api(cls.portal.base_url, "/app/v1/my-apps/0oa1dev7k2/saml-assertion",
                        token).json()["data"]
        credentials = sts.assume_role_with_saml(RoleArn=DEVELOPER, PrincipalArn=PROVIDER,
                                                SAMLAssertion=assertion)["Credentials"]
        cls.session = {"sessionId": credentials["AccessKeyId"],
                       "sessionKey": credentials["SecretAccessKey"],
                       "sessionToken": credentials["SessionToken"]}

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()
        cls.moto.stop()
        cls.home.cleanup()

    def test_keys_the_sts_issued_get_a_token_for_one_login(self):
        base = self.portal.base_url
        answer = request(get_token_url(base, self.session))
        self.assertEqual(answer.status, 200, answer.body)
        token = answer.json()["SigninToken"]
        issued = request(f"{base}/devportal/signin-tokens").json()
        self.assertEqual(issued[-1], {"SigninToken": token, "account": "123456789012",
                                      "role": "Developer", "sessionDuration": 3600,
                                      "used": False})
        page = request(login_url(base, token, "https://console.aws.amazon.com/s3/?a=<b>"))
        self.assertEqual(page.status, 200)
        self.assertIn(b"Signed in as Developer", page.body)
        self.assertIn(b"https://console.aws.amazon.com/s3/?a=&lt;b&gt;", page.body)
        self.assertEqual(request(login_url(base, token)).status, 400)
        self.assertTrue(request(f"{base}/devportal/signin-tokens").json()[-1]["used"])

    def test_keys_it_did_not_issue_are_refused(self):
        answer = request(get_token_url(self.portal.base_url, FAKE))
        self.assertEqual(answer.status, 400)
        self.assertIn(b"invalid", answer.body)


class Sessions(unittest.TestCase):
    """Unpaired, in process, with a clock of the test's."""

    def setUp(self):
        self.now = [1000.0]
        self.portal = devportal.Portal(devportal.load_seed(SEED), "c", "s", "r",
                                       clock=lambda: self.now[0])

    def test_refused_sessions(self):
        cases = {
            "not JSON": ({"Session": "{"}, "not JSON"),
            "a field missing": ({"Session": json.dumps({**FAKE, "sessionToken": ""})},
                                "needs sessionId"),
            "long-term keys": ({"Session": json.dumps({**FAKE, "sessionId": "AKIAFAKE"})},
                               "temporary"),
            "session too short": ({"Session": json.dumps(FAKE), "SessionDuration": "899"},
                                  "SessionDuration"),
            "session too long": ({"Session": json.dumps(FAKE), "SessionDuration": "43201"},
                                 "SessionDuration"),
        }
        for name, (query, reason) in cases.items():
            with self.subTest(name):
                status, answer = self.portal.issue_signin_token(query)
                self.assertEqual(status, 400)
                self.assertIn(reason, answer)

    def test_token_lasts_15_minutes(self):
        status, answer = self.portal.issue_signin_token({"Session": json.dumps(FAKE)})
        self.assertEqual(status, 200)
        self.now[0] += 900
        self.assertIsNone(self.portal.use_signin_token(answer["SigninToken"]))
        status, answer = self.portal.issue_signin_token({"Session": json.dumps(FAKE)})
        self.now[0] += 899
        self.assertEqual(self.portal.use_signin_token(answer["SigninToken"])["role"],
                         "unknown role")
        self.assertIsNone(self.portal.use_signin_token("no such token"))


if __name__ == "__main__":
    unittest.main()
