#!/usr/bin/env python3
"""./glossmith and ./run-tests before their work: the package step, the stop at the first
failed step, and the start without a build when nothing changed.

The wrappers run on a copy of themselves in a temporary folder, with a PATH of a few real
tools and fake ones (dpkg-query, sudo, apt-get, cmake) that record their calls, as an
unprivileged user (nobody when the test runs as root), so nothing is installed or built.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
NOBODY = 65534
REAL_TOOLS = ["bash", "env", "dirname", "tr", "id", "awk", "grep", "find", "mkdir",
              "touch", "mv", "cat", "nproc", "printf", "rm", "chmod", "basename"]

FAKE_DPKG_QUERY = """#!/bin/bash
# Reports the packages listed in $FAKE_INSTALLED as installed, the others as unknown.
shift 2
for p in "$@"; do
  case " $FAKE_INSTALLED " in *" $p "*) echo "$p install ok installed" ;; esac
done
"""
RECORDER = """#!/bin/bash
echo "$(basename "$0") $*" >>"$FAKE_CALLS"
"""
FAKE_SUDO = RECORDER + 'exec "${@:3}"\n'
FAKE_CMAKE = RECORDER + """[ "$3" = -B ] && mkdir -p "$4" && touch "$4/CMakeCache.txt"
if [ "$1" = --build ]; then
  [ -n "${FAKE_BUILD_FAILS:-}" ] && { echo "error: it broke"; exit 2; }
  echo "[ 40%] Building CXX object a.o"
  echo "[100%] Linking CXX executable glossmith"
  mkdir -p "$2/app"
  printf '#!/bin/bash\\necho "program $*"\\n' >"$2/app/glossmith"
  chmod +x "$2/app/glossmith"
fi
"""


class WrapperTest(unittest.TestCase):
    def setUp(self):
        # Under /tmp, not the build tree: the unprivileged user cannot enter a 0700 folder.
        self.folder = tempfile.mkdtemp(prefix="gs-wrapper-", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.folder)
        # The sources' copy apart from the fakes and their records, which change during a run.
        self.top = os.path.join(self.folder, "top")
        os.makedirs(os.path.join(self.top, "scripts"))
        for name in ["glossmith", "run-tests", "scripts/install-deps", "scripts/steps.bash"]:
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(self.top, name))
        with open(os.path.join(self.top, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("project(fake)\n")
        self.bin = os.path.join(self.folder, "fake-bin")
        os.makedirs(self.bin)
        for tool in REAL_TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.fake("dpkg-query", FAKE_DPKG_QUERY)
        self.fake("cmake", FAKE_CMAKE)
        self.fake("apt-get", RECORDER)
        self.calls = os.path.join(self.folder, "calls")
        if os.getuid() == 0:
            for folder, dirs, files in os.walk(self.folder):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    os.lchown(name, NOBODY, NOBODY)
            os.chmod(self.folder, 0o755)

    def fake(self, name, text):
        path = os.path.join(self.bin, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(path, 0o755)
        if os.getuid() == 0:
            os.chown(path, NOBODY, NOBODY)

    def run_wrapper(self, name, *args, installed="", **extra):
        env = {"PATH": self.bin, "FAKE_CALLS": self.calls, "FAKE_INSTALLED": installed,
               "HOME": self.folder, **extra}
        command = [os.path.join(self.top, name), *args]
        if os.getuid() == 0:
            command = [shutil.which("setpriv"), f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                       "--", *command]
        return subprocess.run(command, env=env, capture_output=True, text=True, check=False,
                              stdin=subprocess.DEVNULL, timeout=120)

    def recorded(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls, encoding="utf-8") as f:
            return f.read().splitlines()

    def all_build_packages(self):
        """The build set, as install-deps lists it when nothing is installed."""
        out = subprocess.run([os.path.join(self.top, "scripts", "install-deps"), "--missing"],
                             env={"PATH": self.bin, "FAKE_INSTALLED": ""},
                             capture_output=True, text=True, check=True)
        return out.stdout.split()

    def test_without_sudo_stops_at_the_package_step_with_what_is_needed(self):
        packages = self.all_build_packages()
        self.assertIn("cmake", packages)
        self.assertNotIn("lintian", packages)
        with_tests = subprocess.run(
            [os.path.join(self.top, "scripts", "install-deps"), "--missing", "--tests"],
            env={"PATH": self.bin, "FAKE_INSTALLED": "cmake"}, capture_output=True,
            text=True, check=True).stdout.split()
        self.assertIn("lintian", with_tests)
        self.assertNotIn("cmake", with_tests)

        # cmake installed, the rest missing: the missing ones are named, nothing else runs.
        missing = [p for p in packages if p != "cmake"]
        for name, step_set, option in [("glossmith", "build", ""),
                                       ("run-tests", "test", " --tests")]:
            with self.subTest(wrapper=name):
                result = self.run_wrapper(name, "--help", installed="cmake")
                if name == "run-tests":
                    missing = with_tests
                self.assertEqual(result.returncode, 1)
                self.assertEqual(
                    result.stderr,
                    f"{name}: installing the {step_set} packages needs root or sudo: run "
                    f"`sudo scripts/install-deps{option}` once, or install: "
                    f"{' '.join(missing)}\n")
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.recorded(), [])

    def test_with_sudo_installs_with_a_prompt_that_says_why_then_builds_and_runs(self):
        self.fake("sudo", FAKE_SUDO)
        result = self.run_wrapper("glossmith", "--version", installed="cmake")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "program --version\n")
        lines = result.stderr.splitlines()
        self.assertTrue(lines[0].startswith("glossmith: installing packages: build-essential "))
        self.assertEqual(lines[1:], ["glossmith: configuring", "glossmith: building"])
        calls = self.recorded()
        self.assertTrue(calls[0].startswith("sudo -p [sudo] password for %p, to install the "
                                            "packages Glossmith needs:  env"), calls[0])
        self.assertIn("apt-get install -y build-essential", calls[3])
        self.assertIn("-DGLOSSMITH_TESTS=OFF", calls[4])
        self.assertTrue(calls[5].startswith("cmake --build"))
        with open(os.path.join(self.top, "build", "glossmith-build.log"), encoding="utf-8") as f:
            self.assertIn("[100%] Linking CXX executable glossmith", f.read())

    def test_a_failed_build_names_its_log_and_does_not_start_the_program(self):
        result = self.run_wrapper("glossmith", installed=" ".join(self.all_build_packages()),
                                  FAKE_BUILD_FAILS="1")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr.splitlines(), [
            "glossmith: configuring", "glossmith: building",
            f"glossmith: building failed; see {self.top}/build/glossmith-build.log"])
        with open(os.path.join(self.top, "build", "glossmith-build.log"), encoding="utf-8") as f:
            self.assertIn("error: it broke", f.read())

    def test_up_to_date_starts_at_once_and_a_changed_source_builds_again(self):
        installed = " ".join(self.all_build_packages())
        first = self.run_wrapper("glossmith", "a", installed=installed)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(len(self.recorded()), 2)

        again = self.run_wrapper("glossmith", "b", installed=installed)
        self.assertEqual((again.returncode, again.stdout, again.stderr), (0, "program b\n", ""))
        self.assertEqual(len(self.recorded()), 2, "no step ran when nothing changed")

        # A newer source (mtime set ahead, so the test needs no wait) builds without
        # configuring again: the build tool decides what it needs.
        source = os.path.join(self.top, "CMakeLists.txt")
        later = time.time() + 10
        os.utime(source, (later, later))
        changed = self.run_wrapper("glossmith", "c", installed=installed)
        self.assertEqual((changed.returncode, changed.stdout), (0, "program c\n"))
        self.assertEqual(changed.stderr, "glossmith: building\n")
        self.assertTrue(self.recorded()[-1].startswith("cmake --build"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
