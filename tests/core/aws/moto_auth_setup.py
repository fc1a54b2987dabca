# Gives moto_server an IAM user that may do anything, with an access key, then switches its signature checking on.
# Prints the key as JSON. Arguments: endpoint URL, CA bundle path.
import json
import sys
import urllib.request
import ssl

import botocore.session

endpoint, ca_bundle = sys.argv[1], sys.argv[2]
iam = botocore.session.get_session().create_client(
    "iam", region_name="us-east-1", endpoint_url=endpoint, verify=ca_bundle,
    aws_access_key_id="AKIAMOTOSETUP", aws_secret_access_key="setup")
iam.create_user(UserName="quillmere-test")
iam.put_user_policy(UserName="quillmere-test", PolicyName="all", PolicyDocument=json.dumps({
    "Version": "2012-10-17",
    "Statement": [{"Effect": "Allow", "Action": "*", "Resource": "*"}]}))
key = iam.create_access_key(UserName="quillmere-test")["AccessKey"]
urllib.request.urlopen(urllib.request.Request(endpoint + "/moto-api/reset-auth", data=b"0",
                                              headers={"Content-Type": "text/plain"}),
                       context=ssl.create_default_context(cafile=ca_bundle))
print(json.dumps({"accessKeyId": key["AccessKeyId"], "secretAccessKey": key["SecretAccessKey"]}))
