# Signs one request with botocore's SigV4 at a frozen time and prints, as JSON, its
# canonical request, string to sign and Authorization header. Input: JSON on stdin.
import datetime
import json
import sys

import botocore.auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

given = json.load(sys.stdin)
frozen = datetime.datetime.strptime(given["amzDate"], "%Y%m%dT%H%M%SZ")
botocore.auth.get_current_datetime = lambda *args, **kwargs: frozen

signer = botocore.auth.SigV4Auth(
    Credentials(given["accessKeyId"], given["secretAccessKey"], given.get("sessionToken")),
    given["service"], given["region"])
request = AWSRequest(method=given["method"], url=given["url"], data=given["body"].encode(),
                     headers=given["headers"])
seen = {}
canonical_request, string_to_sign = signer.canonical_request, signer.string_to_sign
signer.canonical_request = lambda *a: seen.setdefault("canonicalRequest", canonical_request(*a))
signer.string_to_sign = lambda *a: seen.setdefault("stringToSign", string_to_sign(*a))
signer.add_auth(request)
seen["authorization"] = request.headers["Authorization"]
print(json.dumps(seen))
