"""The installed desktop entry: valid, the handler of the redirect URI's scheme, and the starter
of the installed window program."""
import configparser
import os
import subprocess
import tempfile
import unittest
from urllib.parse import urlsplit

BUILD = os.environ["QUILLMERE_BUILD_DIR"]


def read_entry(path):
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


class DesktopEntryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The entry names the program by the path it is installed at.
        cls.scratch = tempfile.TemporaryDirectory(prefix="quillmere-install-")
        cls.prefix = os.path.join(cls.scratch.name, "opt", "quillmere")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                       check=True, capture_output=True)
        cls.entry = os.path.join(cls.prefix, "share", "applications", "quillmere.desktop")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_passes_desktop_file_validate(self):
        result = subprocess.run(["desktop-file-validate", self.entry], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")

    def test_handles_the_scheme_of_the_redirect_uri_and_passes_the_url_on(self):
        entry = read_entry(self.entry)
        scheme = urlsplit(os.environ["QUILLMERE_REDIRECT_URI"]).scheme.lower()
        self.assertTrue(scheme)
        self.assertEqual(entry["MimeType"], f"x-scheme-handler/{scheme};")
        # The window program itself, so that a start from the menu waits for no other program;
        # without %u the browser would start it without the callback URL.
        window = os.path.join(self.prefix, "lib", "quillmere", "quillmere-window")
        self.assertEqual(entry["Exec"], f"{window} %u")
        self.assertTrue(os.access(window, os.X_OK))

    def test_desktop_database_maps_the_scheme_to_the_entry(self):
        scheme = urlsplit(os.environ["QUILLMERE_REDIRECT_URI"]).scheme.lower()
        with tempfile.TemporaryDirectory() as applications:
            with open(self.entry, "rb") as source, \
                    open(os.path.join(applications, "quillmere.desktop"), "wb") as copy:
                copy.write(source.read())
            subprocess.run(["update-desktop-database", applications], check=True)
            with open(os.path.join(applications, "mimeinfo.cache"), encoding="utf-8") as cache:
                self.assertIn(f"x-scheme-handler/{scheme}=quillmere.desktop;\n", cache.read())


if __name__ == "__main__":
    unittest.main()
