#!/usr/bin/env python3
"""The README's run command, end to end: the program boots the shipped BIOS
image through its compiled reset code, kernel copy, table set-up and boot
sequence, reads SYSTEM.CNF from the demo disc the build made with xorriso
(and the same disc as a CHD made by chdman), loads and execs our demo
program, which writes its lines to the console and counts 30 VBlanks
through the kernel's interrupt path, and the run ends cleanly.

    demo_run_test.py PROGRAM DEMO_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DEMO_DIR = os.path.abspath(sys.argv.pop(1))


def run(disc):
    """Runs the demo configuration with its disc list replaced by `disc`."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    with open(os.path.join(DEMO_DIR, "game.toml")) as f:
        config = f.read()
    with tempfile.TemporaryDirectory() as cwd:
        env["HOME"] = cwd
        game = os.path.join(cwd, "game.toml")
        with open(game, "w") as f:
            f.write(config.replace(os.path.join(DEMO_DIR, "boot.iso"), os.path.join(DEMO_DIR, disc)))
        r = subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=cwd,
                           env=env, timeout=120)
        trace = os.path.exists(os.path.join(cwd, "psx_cps_exit_trace.json"))
    return r, trace


class DemoRun(unittest.TestCase):
    def check(self, r, trace):
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
        self.assertIn("BOOT cdrom:\\DEMO.EXE;1", tty)
        self.assertIn("Exec pc 80010000 sp 801fff00", tty)
        self.assertEqual(tty[-2:], ["demo: hello from the disc", "demo: counted 30 frames"])
        self.assertIn("HLE (shell skipped)", r.stdout)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)
        self.assertTrue(trace)

    def test_iso(self):
        self.check(*run("boot.iso"))

    def test_chd(self):
        self.check(*run("boot.chd"))


if __name__ == "__main__":
    unittest.main()
