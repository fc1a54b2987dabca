"""The portal stand-in's REST API: bearer tokens, the shapes the app reads, icons."""

import json
import struct
import tempfile
import unittest
import zlib
from pathlib import Path
from urllib.parse import quote

from harness import ROLE, SEED, DevPortal, access_token, api, request

LIST = "/app/v1/my-apps?access=SAML2"
ROLE_VALUE = r"^arn:aws:iam::\d{12}:role/[\w+=,.@-]+,arn:aws:iam::\d{12}:saml-provider/[\w.-]+$"


def decode_png(data: bytes) -> tuple[int, int, bytes]:
    """Width, height and raw scan lines; fails on a bad signature, chunk CRC or stream."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, chunks = 8, {}
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        tag = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        (crc,) = struct.unpack(">I", data[position + 8 + length:position + 12 + length])
        assert zlib.crc32(tag + body) == crc, tag
        chunks[tag] = chunks.get(tag, b"") + body
        position += 12 + length
    assert b"IEND" in chunks
    width, height, depth, colour, *_ = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert (depth, colour) == (8, 6)
    return width, height, zlib.decompress(chunks[b"IDAT"])


class RestApi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.portal = DevPortal()
        cls.base = cls.portal.base_url
        cls.token = access_token(cls.base)
        cls.apps = api(cls.base, LIST, cls.token).json()["data"]

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()

    def test_a_valid_bearer_token_is_required(self):
        paths = [LIST, "/app/v1/my-apps/0oa1dev7k2/attributes",
                 "/app/v1/my-apps/0oa1dev7k2/saml-assertion", "/app/v1/my-apps/nope/attributes"]
        headers = {
            "no header": {},
            "unknown token": {"authorization": "Bearer nope"},
            "empty token": {"authorization": "Bearer "},
            "other scheme": {"authorization": "Basic " + self.token},
            "token alone": {"authorization": self.token},
            "two spaces": {"authorization": "Bearer  " + self.token},
        }
        for path in paths:
            for name, header in headers.items():
                with self.subTest(path=path, header=name):
                    answer = request(self.base + path, headers=header)
                    self.assertEqual(answer.status, 401)
                    self.assertIn("Bearer", answer.headers["WWW-Authenticate"])
                    self.assertNotIn(b"data", answer.body)

    def test_app_list_has_the_members_the_app_reads(self):
        answer = api(self.base, LIST, self.token)
        self.assertEqual(answer.status, 200)
        self.assertEqual(answer.headers["Content-Type"], "application/json")
        self.assertEqual(list(answer.json()), ["data"])
        for app in self.apps:
            with self.subTest(app=app["id"]):
                self.assertEqual(set(app), {"id", "name", "desc", "iconUrl", "app"})
                self.assertIsInstance(app["id"], str)
                self.assertIsInstance(app["name"], str)
                self.assertIsInstance(app["desc"], (str, type(None)))
                self.assertIsInstance(app["iconUrl"], (str, type(None)))
                self.assertEqual(set(app["app"]), {"id", "url", "name"})
                self.assertTrue(all(isinstance(v, str) for v in app["app"].values()))
        kinds = [app["app"]["id"] for app in self.apps]
        self.assertGreaterEqual(kinds.count("aws-console"), 2)
        self.assertTrue(any(kind != "aws-console" for kind in kinds))
        aws = [app for app in self.apps if app["app"]["id"] == "aws-console"]
        self.assertIn(None, [app["iconUrl"] for app in aws])
        self.assertTrue(any(app["iconUrl"] for app in aws))

    def test_the_list_needs_the_saml2_access_filter(self):
        for path in ["/app/v1/my-apps", "/app/v1/my-apps?access=OIDC",
                     "/app/v1/my-apps?access=saml2"]:
            with self.subTest(path=path):
                self.assertEqual(api(self.base, path, self.token).status, 400)

    def test_each_user_sees_only_their_apps(self):
        alice = access_token(self.base, "alice", "wonderland")
        theirs = {app["id"] for app in api(self.base, LIST, alice).json()["data"]}
        mine = {app["id"] for app in self.apps}
        self.assertTrue(theirs and theirs < mine)
        hidden = sorted(mine - theirs)[0]
        for suffix in ("attributes", "saml-assertion"):
            with self.subTest(suffix=suffix):
                path = f"/app/v1/my-apps/{hidden}/{suffix}"
                self.assertEqual(api(self.base, path, alice).status, 404)
                self.assertEqual(api(self.base, path, self.token).status, 200)

    def test_icons_are_served_as_png(self):
        urls = [app["iconUrl"] for app in self.apps if app["iconUrl"]]
        self.assertTrue(urls)
        for url in urls:
            with self.subTest(url=url):
                self.assertTrue(url.startswith(self.base + "/icons/"))
                answer = request(url)  # an image element sends no token
                self.assertEqual(answer.status, 200)
                self.assertEqual(answer.headers["Content-Type"], "image/png")
                width, height, raw = decode_png(answer.body)
                self.assertEqual(len(raw), height * (1 + 4 * width))
        self.assertEqual(request(self.base + "/icons/missing.png").status, 404)
        self.assertEqual(request(self.base + "/icons/..%2Fseed.json").status, 404)

    def test_attributes(self):
        for app in self.apps:
            with self.subTest(app=app["id"]):
                answer = api(self.base, f"/app/v1/my-apps/{app['id']}/attributes", self.token)
                self.assertEqual(answer.status, 200)
                data = answer.json()["data"]
                self.assertIsInstance(data, list)
                for attribute in data:
                    self.assertEqual(set(attribute), {"name", "value"})
                    value = attribute["value"]
                    self.assertTrue(isinstance(value, str) or
                                    all(isinstance(v, str) for v in value))
                roles = [a["value"] for a in data if a["name"] == ROLE]
                if app["app"]["id"] == "aws-console":
                    self.assertEqual(len(roles), 1)
                    for value in roles[0]:
                        self.assertRegex(value, ROLE_VALUE)
                # the user's details are filled in, never left as placeholders
                self.assertNotIn("${", json.dumps(data))

    def test_demo_user_has_an_app_with_two_roles_and_roles_in_two_accounts(self):
        roles = []
        for app in self.apps:
            data = api(self.base, f"/app/v1/my-apps/{app['id']}/attributes", self.token).json()
            roles.append([v for a in data["data"] if a["name"] == ROLE for v in a["value"]])
        self.assertIn(2, [len(r) for r in roles])
        accounts = {value.split(":")[4] for r in roles for value in r}
        self.assertGreaterEqual(len(accounts), 2)

    def test_unknown_paths_and_apps(self):
        cases = ["/app/v1/my-apps/unknown/attributes", "/app/v1/my-apps/unknown/saml-assertion",
                 "/app/v1/my-apps/0oa1dev7k2", "/app/v1/my-apps/0oa1dev7k2/other",
                 "/app/v1/my-apps/0oa1dev7k2/attributes/extra",
                 "/app/v1/my-apps/..%2F..%2Fmy-apps/attributes", "/app/v2/my-apps"]
        for path in cases:
            with self.subTest(path=path):
                self.assertEqual(api(self.base, path, self.token).status, 404)

    def test_an_app_without_roles_has_no_assertion(self):
        other = [app for app in self.apps if app["app"]["id"] != "aws-console"]
        for app in other:
            with self.subTest(app=app["id"]):
                path = f"/app/v1/my-apps/{app['id']}/saml-assertion"
                self.assertEqual(api(self.base, path, self.token).status, 404)


class AppIdsInPaths(unittest.TestCase):
    """Ids travel as one percent-encoded path segment; the server must decode it as one."""

    ODD_IDS = ["with space", "a/b", "50%", "ünï", "x?y#z"]

    def test_odd_ids_are_found_by_their_encoded_segment(self):
        seed = json.loads(SEED.read_text())
        template = next(app for app in seed["apps"] if app["app"]["id"] == "aws-console")
        seed["apps"] = [dict(template, id=odd, name=f"App {n}") for n, odd in
                        enumerate(self.ODD_IDS)]
        seed["users"] = [{"username": "demo", "password": "demo", "apps": self.ODD_IDS}]
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "seed.json"
            path.write_text(json.dumps(seed))
            portal = DevPortal("--seed", str(path))
        try:
            token = access_token(portal.base_url)
            listed = api(portal.base_url, LIST, token).json()["data"]
            self.assertEqual([app["id"] for app in listed], self.ODD_IDS)
            for odd in self.ODD_IDS:
                with self.subTest(id=odd):
                    segment = quote(odd, safe="")
                    answer = api(portal.base_url, f"/app/v1/my-apps/{segment}/attributes", token)
                    self.assertEqual(answer.status, 200)
            # an unencoded "/" is a separator, not part of the id
            self.assertEqual(api(portal.base_url, "/app/v1/my-apps/a/b/attributes",
                                 token).status, 404)
        finally:
            portal.stop()


if __name__ == "__main__":
    unittest.main()
