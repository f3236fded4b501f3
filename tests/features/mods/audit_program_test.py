#!/usr/bin/env python3
"""Runs the real program's plug-in audit over manifest folders written here:
good manifests pass; each bad one is named with its reason and fails the run.
The folder of bundled manifests joins every audit: it declares the program's
built-in plug-ins.

    audit_program_test.py PROGRAM BUNDLED_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
BUNDLED = os.path.abspath(sys.argv.pop(1))

HEAD = ('format_version = 5\nid = "{id}"\nversion = "1.0.0"\nname = "Demo"\n'
        '[[target]]\ngame_id = "SLUS-00001"\n')
FEATURE = '[[feature]]\nid = "main"\nname = "Main"\n'


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)
    return path


def run(args):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    return subprocess.run([PROGRAM, "--audit-mod-plugins"] + args, capture_output=True, text=True, env=env,
                          timeout=120)


class PluginAudit(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.good = os.path.join(self.root, "good")
        self.bad = os.path.join(self.root, "bad")
        write(self.good, "alpha/1.0.0/manifest.toml",
              HEAD.format(id="alpha") + FEATURE + '[[plugin]]\nfeature = "main"\nid = "fast-load"\n')
        write(self.good, "beta/2.0.0/manifest.toml",
              HEAD.format(id="beta") + FEATURE + '[[plugin]]\nfeature = "main"\nid = "fast-load"\n'
              '[[plugin]]\nfeature = "main"\nid = "bezel"\n')
        write(self.good, "notes/readme.txt", "not a manifest")
        self.bad_manifests = {
            write(self.bad, "upper/1.0.0/manifest.toml",
                  HEAD.format(id="My-Mod")): "invalid package id",
            write(self.bad, "plugin/1.0.0/manifest.toml",
                  HEAD.format(id="plugin") + '[[plugin]]\nfeature = "legacy"\nid = "x"\n'):
                "plugins require explicit [[feature]] ownership",
            write(self.bad, "syntax/1.0.0/manifest.toml", "format_version = \n"): None,
        }

    def tearDown(self):
        self.tmp.cleanup()

    def test_good_folders_pass(self):
        r = run([self.good, BUNDLED])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("mod plugin audit: 8 manifest(s), 8 declared id(s), 6 registered id(s)\n", r.stdout)
        self.assertTrue(r.stdout.endswith("mod plugin audit: PASS\n"), r.stdout)

    def test_bad_manifests_are_named_with_their_reasons(self):
        r = run([self.good, BUNDLED, self.bad, "--headless"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("mod plugin audit: 8 manifest(s), 8 declared id(s), 6 registered id(s)\n", r.stdout)
        errors = [line for line in r.stdout.splitlines() if line.startswith("  manifest error: ")]
        self.assertEqual(len(errors), len(self.bad_manifests), r.stdout)
        for path, reason in self.bad_manifests.items():
            line = [e for e in errors if e.startswith("  manifest error: " + path + ": ")]
            self.assertEqual(len(line), 1, (path, errors))
            if reason:
                self.assertTrue(line[0].endswith(": " + reason), line[0])
        self.assertTrue(r.stdout.endswith("mod plugin audit: FAIL\n"), r.stdout)

    def test_missing_folder_and_no_folder_fail(self):
        missing = os.path.join(self.root, "missing")
        r = run([missing, BUNDLED])
        self.assertEqual(r.returncode, 1)
        self.assertIn("  manifest error: %s: not a directory\n" % missing, r.stdout)
        self.assertEqual(run([]).returncode, 1)


if __name__ == "__main__":
    unittest.main()
