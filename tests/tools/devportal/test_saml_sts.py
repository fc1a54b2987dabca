"""The stand-in's SAML assertions, traded for credentials at a real moto_server STS."""

import base64
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ET
from datetime import datetime, timezone

from harness import ROLE, DevPortal, Moto, access_token, api, isolate_aws_tools

SAML = "{urn:oasis:names:tc:SAML:2.0:assertion}"
SAMLP = "{urn:oasis:names:tc:SAML:2.0:protocol}"
SESSION_NAME = "https://aws.amazon.com/SAML/Attributes/RoleSessionName"
DURATION = "https://aws.amazon.com/SAML/Attributes/SessionDuration"


def assertion_attributes(data: str) -> dict:
    root = ET.fromstring(base64.b64decode(data, validate=True))
    assert root.tag == SAMLP + "Response"
    statement = root.find(f"{SAML}Assertion/{SAML}AttributeStatement")
    return {a.get("Name"): [v.text for v in a.findall(SAML + "AttributeValue")]
            for a in statement.findall(SAML + "Attribute")}


@unittest.skipUnless(shutil.which("moto_server"), "moto_server is not installed")
class AssertionsAtSts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        isolate_aws_tools(cls.home.name)
        cls.moto = Moto()
        cls.portal = DevPortal()
        import botocore.session
        cls.sts = botocore.session.get_session().create_client(
            "sts", region_name="us-east-1", endpoint_url=cls.moto.url)
        cls.base = cls.portal.base_url
        cls.token = access_token(cls.base)
        apps = api(cls.base, "/app/v1/my-apps?access=SAML2", cls.token).json()["data"]
        cls.aws_apps = [app for app in apps if app["app"]["id"] == "aws-console"]

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()
        cls.moto.stop()
        cls.home.cleanup()

    def roles_of(self, app_id):
        data = api(self.base, f"/app/v1/my-apps/{app_id}/attributes", self.token).json()["data"]
        return next(a["value"] for a in data if a["name"] == ROLE)

    def assertion_of(self, app_id):
        answer = api(self.base, f"/app/v1/my-apps/{app_id}/saml-assertion", self.token)
        self.assertEqual(answer.status, 200)
        self.assertEqual(answer.headers["Content-Type"], "application/json")
        data = answer.json()["data"]
        self.assertIsInstance(data, str)
        return data

    def test_assertion_carries_one_value_per_aws_attribute_and_the_first_role(self):
        for app in self.aws_apps:
            with self.subTest(app=app["id"]):
                attributes = assertion_attributes(self.assertion_of(app["id"]))
                self.assertEqual(set(attributes), {ROLE, SESSION_NAME, DURATION})
                self.assertTrue(all(len(values) == 1 for values in attributes.values()))
                self.assertEqual(attributes[ROLE], self.roles_of(app["id"])[:1])
                self.assertEqual(attributes[DURATION][0], str(int(attributes[DURATION][0])))

    def test_sts_trades_each_assertion_for_credentials(self):
        self.assertGreaterEqual(len(self.aws_apps), 2)
        for app in self.aws_apps:
            for role in self.roles_of(app["id"]):
                with self.subTest(app=app["id"], role=role):
                    data = self.assertion_of(app["id"])
                    attributes = assertion_attributes(data)
                    role_arn, principal_arn = role.split(",")
                    started = datetime.now(timezone.utc)
                    answer = self.sts.assume_role_with_saml(
                        RoleArn=role_arn, PrincipalArn=principal_arn, SAMLAssertion=data)
                    credentials = answer["Credentials"]
                    for member in ("AccessKeyId", "SecretAccessKey", "SessionToken"):
                        self.assertTrue(credentials[member])
                    lifetime = (credentials["Expiration"] - started).total_seconds()
                    self.assertAlmostEqual(lifetime, int(attributes[DURATION][0]), delta=60)
                    account = role_arn.split(":")[4]
                    name = role_arn.rsplit("/", 1)[1]
                    self.assertEqual(answer["AssumedRoleUser"]["Arn"],
                                     f"arn:aws:sts::{account}:assumed-role/{name}/"
                                     f"{attributes[SESSION_NAME][0]}")


if __name__ == "__main__":
    unittest.main()
