"""The generated desktop entry: valid, and the handler of the redirect URI's scheme."""
import configparser
import os
import subprocess
import tempfile
import unittest
from urllib.parse import urlsplit

BUILD = os.environ["QUILLMERE_BUILD_DIR"]
ENTRY = os.path.join(BUILD, "packaging", "quillmere.desktop")


def read_entry(path):
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


class DesktopEntryTest(unittest.TestCase):
    def test_passes_desktop_file_validate(self):
        result = subprocess.run(["desktop-file-validate", ENTRY], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")

    def test_handles_the_scheme_of_the_redirect_uri_and_passes_the_url_on(self):
        entry = read_entry(ENTRY)
        scheme = urlsplit(os.environ["QUILLMERE_REDIRECT_URI"]).scheme.lower()
        self.assertTrue(scheme)
        self.assertEqual(entry["MimeType"], f"x-scheme-handler/{scheme};")
        # Without %u the browser would start the program without the callback URL.
        self.assertEqual(entry["Exec"], "quillmere %u")

    def test_desktop_database_maps_the_scheme_to_the_entry(self):
        scheme = urlsplit(os.environ["QUILLMERE_REDIRECT_URI"]).scheme.lower()
        with tempfile.TemporaryDirectory() as applications:
            with open(ENTRY, "rb") as source, \
                    open(os.path.join(applications, "quillmere.desktop"), "wb") as copy:
                copy.write(source.read())
            subprocess.run(["update-desktop-database", applications], check=True)
            with open(os.path.join(applications, "mimeinfo.cache"), encoding="utf-8") as cache:
                self.assertIn(f"x-scheme-handler/{scheme}=quillmere.desktop;\n", cache.read())


if __name__ == "__main__":
    unittest.main()
