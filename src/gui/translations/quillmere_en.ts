<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AccountButton</name>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppListPage</name>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>application name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from recent roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the AWS console for this role in your browser (Shift+Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AWS applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1 from recent roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applications</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppListPageState</name>
    <message>
        <source>No AWS applications are assigned to you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No application matches the filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>profile %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recent role could not be removed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AwsAssumeRolePage</name>
    <message>
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Key ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secret Access Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep fresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show secrets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as environment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long-term keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credentials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy access key ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy secret access key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy session token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the credentials as environment variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the credentials as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shell for Copy as environment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AwsAssumeRolePageState</name>
    <message>
        <source>Keep fresh is not remembered: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; not remembered: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the browser to open the AWS console…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These credentials have expired: Renew to get new ones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the portal at %1 and AWS STS…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AwsRoleListPage</name>
    <message>
        <source>duration seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>role, account id or name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profiles in the AWS config file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add profiles for these roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AwsRoleListPageState</name>
    <message>
        <source>This application offers no AWS roles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No role matches the filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The role list could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roles of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackButton</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleOpener</name>
    <message>
        <source>The browser did not open the console within %1 s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DurationField</name>
    <message>
        <source>Not a whole number of seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of range: %1 to %2 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExpiryCountdown</name>
    <message>
        <source>expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires in %1, at %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FailureLine</name>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListPageState</name>
    <message>
        <source>Waiting for the portal at %1…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>%1 — Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileWriter</name>
    <message>
        <source>, as remembered for this role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, renewed at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These credentials have expired: Renew to get new ones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for another program to finish writing the credentials file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved profile [%1] to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not saved: the long-term keys stay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the long-term keys …%1 in &apos;%2&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfilesOffer</name>
    <message>
        <source>
Skipped %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profiles of these roles in %1 are up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add these profiles to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No profiles can be added: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuillmereApp</name>
    <message>
        <source>Sign-in is not set up: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoleCredentials</name>
    <message>
        <source>The portal&apos;s sign-in has expired: sign in again in the browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sign-in was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: no credentials were fetched</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoleLabels</name>
    <message>
        <source>Roles without an account</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignedInUser</name>
    <message>
        <source>Signed in at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitingLine</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Welcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in through your browser to get temporary AWS credentials for your roles</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WelcomePageState</name>
    <message>
        <source>Waiting for the sign-in in your browser…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
