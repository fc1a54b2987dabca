"""The .deb built from this tree: its files and control data, and the program it installs."""
import gzip
import os
import re
import selectors
import signal
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ["QUILLMERE_BUILD_DIR"]
VERSION = os.environ["QUILLMERE_VERSION"]

EXPECTED_FILES = {
    "usr/bin/quillmere",
    "usr/lib/quillmere/quillmere-window",
    "usr/lib/quillmere/quillmere-commands",
    "usr/share/man/man1/quillmere.1.gz",
    "usr/share/applications/quillmere.desktop",
    "usr/share/icons/hicolor/256x256/apps/quillmere.png",
    "usr/share/bash-completion/completions/quillmere",
    "usr/share/zsh/vendor-completions/_quillmere",
    "usr/share/fish/vendor_completions.d/quillmere.fish",
}
QT_RUNTIME = {
    "libqt6core6", "libqt6gui6", "libqt6network6", "libqt6qml6", "libqt6quick6",
    "qml6-module-qtquick", "qml6-module-qtquick-controls", "qml6-module-qtquick-layouts",
    "qml6-module-qtquick-templates", "qml6-module-qtquick-window",
    "qml6-module-qtqml-workerscript",
}
# The basic render loop says "Frame rendered", the threaded one "frame rendered in".
FRAME_MARK = re.compile(rb"qt\.scenegraph\.time\.renderloop: .*[Ff]rame rendered")


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def package_names(relation_field):
    """Every package a Depends field names, alternatives included, without versions."""
    names = set()
    for clause in relation_field.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split("(")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def dependency_closure(roots):
    """The installed packages reachable from roots through Depends and Pre-Depends."""
    depends = {}
    for line in run("dpkg-query", "-W", "-f=${Package}\t${Depends}, ${Pre-Depends}\n").splitlines():
        package, _, relations = line.partition("\t")
        depends.setdefault(package, set()).update(package_names(relations))
    reached, pending = set(), list(roots)
    while pending:
        package = pending.pop()
        if package not in reached:
            reached.add(package)
            pending.extend(depends.get(package, ()))
    return reached


def owning_packages(paths):
    """The package that holds each file, or None."""
    # With merged /usr a file may be listed under /lib or under /usr/lib.
    aliases = {path: path.removeprefix("/usr") for path in paths if path.startswith("/usr/")}
    found = subprocess.run(["dpkg", "-S", *paths, *aliases.values()],
                           capture_output=True, text=True).stdout
    owners = {}
    for line in found.splitlines():
        packages, separator, path = line.partition(": ")
        if separator and not line.startswith("diversion"):
            owners[path] = packages.split(",")[0].split(":")[0].strip()
    return {path: owners.get(path) or owners.get(aliases.get(path)) for path in paths}


class DebPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="quillmere-deb-")
        out = os.path.join(cls.scratch.name, "out")
        subprocess.run(["cpack", "-G", "DEB", "-B", out, "--config",
                        os.path.join(BUILD, "CPackConfig.cmake")],
                       check=True, capture_output=True, cwd=BUILD)
        debs = [name for name in os.listdir(out) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(out, debs[0])
        cls.root = os.path.join(cls.scratch.name, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.program = os.path.join(cls.root, "usr/bin/quillmere")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_lists_exactly_the_installed_files(self):
        listing = run("dpkg-deb", "-c", self.deb).splitlines()
        files = {line.split()[-1].removeprefix("./") for line in listing if not line.startswith("d")}
        self.assertEqual(files, EXPECTED_FILES)
        modes = {line.split()[-1].removeprefix("./"): line.split()[0] for line in listing}
        for program in ("usr/bin/quillmere", "usr/lib/quillmere/quillmere-window",
                        "usr/lib/quillmere/quillmere-commands"):
            self.assertEqual(modes[program], "-rwxr-xr-x", program)

    def test_control_names_the_package_its_version_and_the_qt_runtime(self):
        self.assertEqual(self.field("Package"), "quillmere")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), run("dpkg", "--print-architecture").strip())
        missing = QT_RUNTIME - package_names(self.field("Depends"))
        self.assertEqual(missing, set())
        # Korean, Japanese, Chinese and emoji in portal names, which other fonts show as boxes.
        self.assertEqual(package_names(self.field("Recommends")),
                         {"fonts-noto-cjk", "fonts-noto-color-emoji"})

    def test_desktop_entry_starts_the_installed_window_program(self):
        with open(os.path.join(self.root, "usr/share/applications/quillmere.desktop"),
                  encoding="utf-8") as entry:
            self.assertIn("\nExec=/usr/lib/quillmere/quillmere-window %u\n", entry.read())

    def test_postinst_refreshes_the_desktop_database(self):
        with tempfile.TemporaryDirectory() as control:
            run("dpkg-deb", "-e", self.deb, control)
            postinst = os.path.join(control, "postinst")
            self.assertTrue(os.access(postinst, os.X_OK))
            with open(postinst, encoding="utf-8") as script:
                self.assertRegex(script.read(), r"update-desktop-database -q\b.*\|\| true")
            run("sh", "-n", postinst)

    def test_installed_program_needs_no_gui_library_and_its_window_needs_only_system_ones(self):
        # quillmere itself answers cached calls with the C library alone.
        front = run("ldd", self.program)
        self.assertNotIn("not found", front)
        self.assertNotIn("libQt6", front)
        commands = run("ldd", os.path.join(self.root, "usr/lib/quillmere/quillmere-commands"))
        self.assertNotIn("not found", commands)
        for gui in ("libQt6Gui", "libQt6Qml", "libQt6Quick"):
            self.assertNotIn(gui, commands)
        # The window carries its screens in itself: every library it loads is the system's.
        window = run("ldd", os.path.join(self.root, "usr/lib/quillmere/quillmere-window"))
        self.assertNotIn("not found", window)
        self.assertIn("libQt6Quick", window)
        self.assertNotIn(os.path.realpath(self.root), window)
        # So none of them has a search path of its own for the loader to try first.
        for program in (self.program, *(os.path.join(self.root, "usr/lib/quillmere", name)
                                         for name in ("quillmere-window", "quillmere-commands"))):
            self.assertNotRegex(run("readelf", "-d", program), r"RPATH|RUNPATH")
        self.assertEqual(run(self.program, "--version").strip(), f"Quillmere {VERSION}")

    def test_manual_page_documents_the_commands_and_exit_statuses(self):
        with gzip.open(os.path.join(self.root, "usr/share/man/man1/quillmere.1.gz"), "rt",
                       encoding="utf-8") as page:
            text = page.read()
        self.assertTrue(text.startswith(".TH QUILLMERE 1"))
        for heading in ("COMMANDS", "EXIT STATUS", "CACHE", "EXAMPLES"):
            self.assertIn(f".SH {heading}", text)
        self.assertIn("credential_process = quillmere credentials", text)

    def test_installed_program_shows_the_welcome_screen_and_loads_only_what_it_depends_on(self):
        # Run under an X server (see CMakeLists.txt): offscreen would not draw the Material
        # backgrounds that show which screen is up.
        with tempfile.TemporaryDirectory() as home:
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, HOME=home,
                       XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
                       QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true")
            env.pop("QT_QPA_PLATFORM", None)
            process = subprocess.Popen([self.program], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                stderr = self.read_until_first_frame(process, timeout=20)
                self.assertRegex(stderr, FRAME_MARK)
                time.sleep(2)
                self.assertIsNone(process.poll(), "the program ended by itself")
                self.check_welcome_screen(env)
                with open(f"/proc/{process.pid}/maps", encoding="utf-8") as maps:
                    loaded = {line.split()[-1] for line in maps if "/" in line}
            finally:
                process.send_signal(signal.SIGTERM)
                process.wait(10)
                process.stderr.close()
        self.assertEqual(process.returncode, -signal.SIGTERM)
        self.assertFalse(stderr.count(b"qrc:/"), stderr.decode(errors="replace"))

        # quillmere became the installed window program.
        found = [path for path in loaded if path.endswith("/quillmere-window")]
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith(os.path.realpath(self.root)), found[0])
        # Every Qt library, plugin and QML module the window loaded must come with the
        # packages the .deb depends on.
        qt_files = [path for path in loaded
                    if "/qt6/" in path or os.path.basename(path).startswith("libQt6")]
        self.assertTrue(qt_files)
        provided = dependency_closure(package_names(self.field("Depends")))
        owners = owning_packages(qt_files)
        self.assertEqual({path: owner for path, owner in owners.items() if owner not in provided},
                         {})

    def check_welcome_screen(self, env):
        """The title bar in the scheme's inverse primary, the picture centred in the body and
        the Login button at the lower right: the Welcome screen, drawn by the installed tree."""
        window = run("xdotool", "search", "--onlyvisible", "--name", "^Quillmere$",
                     env=env).split()[0]
        geometry = dict(line.split("=") for line in
                        run("xdotool", "getwindowgeometry", "--shell", window, env=env).split())
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        shot = os.path.join(BUILD, "tests", "packaging", "installed-welcome.png")
        run("import", "-window", window, shot, env=env)
        points = {"title bar left": (5, 5), "title bar right": (width - 5, 50),
                  "body": (10, height - 10), "picture": (width // 2, 56 + (height - 56) // 2),
                  "Login": (width - 44, height - 44)}
        formats = " ".join(f"%[hex:p{{{x},{y}}}]" for x, y in points.values())
        colours = dict(zip(points, run("convert", shot, "-format", formats, "info:").split()))
        self.assertEqual(colours["title bar left"], "D3BBFF", shot)
        self.assertEqual(colours["title bar right"], "D3BBFF", shot)
        self.assertNotEqual(colours["picture"], colours["body"], shot)
        self.assertNotEqual(colours["Login"], colours["body"], shot)

    @staticmethod
    def read_until_first_frame(process, timeout):
        selector = selectors.DefaultSelector()
        selector.register(process.stderr, selectors.EVENT_READ)
        seen = b""
        deadline = time.monotonic() + timeout
        while not FRAME_MARK.search(seen) and time.monotonic() < deadline:
            if selector.select(deadline - time.monotonic()):
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    break
                seen += chunk
        selector.close()
        return seen


if __name__ == "__main__":
    unittest.main()
