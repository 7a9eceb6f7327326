#!/usr/bin/python3
"""What CI relies on to lose no suite without saying so.

The sanitizer phase of scripts/test runs the media suites by their label in a tree that builds only
them. A suite that is not built there becomes an unlabelled "_NOT_BUILT" entry, which a run by label
passes over, and ctest exits 0 when a label finds no test at all: configuring must fail when a suite
listed for sanitizer_media_suites is not a target, and every label run must fail when it finds
nothing.

  ci_checks_test.py CMAKE CTEST   (the tools of the build that runs it)
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
PROJECT = os.path.join(HERE, "media_suites_project")
CMAKE, CTEST = "cmake", "ctest"


def configure(build, built, listed):
    return subprocess.run([CMAKE, "-S", PROJECT, "-B", build, "-DSENDER_SOURCE_DIR=" + SOURCE,
                           "-DBUILT=" + ";".join(built), "-DLISTED=" + ";".join(listed)],
                          capture_output=True, text=True)


def ctest_commands(script):
    """Each ctest command of a shell script, its continued lines joined."""
    text = re.sub(r"\\\n\s*", " ", script)
    return [line.strip() for line in text.splitlines()
            if re.search(r"(^|[\s;&|(])ctest\s", line) and not line.strip().startswith("#")]


class MediaSuites(unittest.TestCase):
    def test_configuring_fails_when_a_listed_suite_is_not_a_target(self):
        with tempfile.TemporaryDirectory() as build:
            result = configure(build, ["suite_a", "suite_b"], ["suite_a", "suite_b", "suite_gone"])
            self.assertNotEqual(result.returncode, 0, "configured with a suite missing:\n" + result.stdout)
            self.assertIn("suite_gone", result.stderr)

    def test_configuring_passes_when_every_listed_suite_is_a_target(self):
        with tempfile.TemporaryDirectory() as build:
            result = configure(build, ["suite_a", "suite_b", "other"], ["suite_a", "suite_b"])
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_label_run_that_finds_nothing_fails(self):
        # What every label run of the script relies on, in the ctest that runs it.
        with tempfile.TemporaryDirectory() as build:
            self.assertEqual(configure(build, ["suite_a"], ["suite_a"]).returncode, 0)
            found = subprocess.run([CTEST, "--test-dir", build, "-L", "^sanitized-media$", "--no-tests=error"],
                                   capture_output=True, text=True)
            self.assertNotEqual(found.returncode, 0, found.stdout)


class CiScript(unittest.TestCase):
    def test_every_label_run_fails_when_it_finds_no_test(self):
        with open(os.path.join(SOURCE, "scripts", "test")) as script:
            commands = ctest_commands(script.read())
        label_runs = [c for c in commands if re.search(r"\s-L(E)?\s", c)]
        self.assertGreaterEqual(len(label_runs), 3, commands)
        quiet = [c for c in label_runs if "--no-tests=error" not in c]
        self.assertEqual(quiet, [], "label runs that pass when they find no test")


if __name__ == "__main__":
    if len(sys.argv) >= 3:
        CMAKE, CTEST = sys.argv[1], sys.argv[2]
        del sys.argv[1:3]
    unittest.main(verbosity=2)
