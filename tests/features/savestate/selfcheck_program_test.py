#!/usr/bin/env python3
"""The determinism self-check through the program binary: the frames
program drawing 1,500 frames, booted headless from a disc made here, with
PSX_RB_SELFCHECK=1 reports one window that passes (replays 2 and 3 equal
on every frame); with PSX_RB_SELFCHECK_FAULT=1 the corrupted reference
gives exactly one COLD line, at index 16 of 32, naming only "ram", and the
window still passes.

    selfcheck_program_test.py PROGRAM FRAMES_EXE MAKE_BOOT_DISC
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
FRAMES_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))


class SelfCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-selfcheck-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, FRAMES_EXE], check=True, stdout=subprocess.DEVNULL)
        cls.game = os.path.join(cls.tmp, "game.toml")
        with open(cls.game, "w") as f:
            f.write(game_toml("Corvane frames", "DEMO.EXE", [os.path.join(disc, "boot.iso")], text_size="2000"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_program(self, **extra):
        cwd = tempfile.mkdtemp(dir=self.tmp)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd, "PSX_RB_SELFCHECK": "1", **extra}
        if "ASAN_OPTIONS" in os.environ:
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"]
        r = subprocess.run([PROGRAM, "--headless", "--memcard-dir", cwd, "--game", self.game], cwd=cwd, env=env,
                           capture_output=True, text=True, timeout=240)
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        self.assertIn("frames: drew 1500 frames", r.stderr)
        self.assertIn("corvane: selfcheck enabled interval=600 span=32", r.stdout)
        return r.stderr

    def test_a_window_passes(self):
        err = self.run_program()
        self.assertIn("corvane: selfcheck win#1 PASS warm-resim(#2vs#3) 32/32; cold(#1vs#2) mismatched=0/32; "
                      "restore-drift 0/32 (pass=1 fail=0)", err)
        self.assertNotIn("DIVERGE", err)
        self.assertNotIn("COLD", err)

    def test_an_injected_fault_is_caught(self):
        err = self.run_program(PSX_RB_SELFCHECK_FAULT="1")
        self.assertIn("corvane: selfcheck win#1 fault injected idx=16", err)
        cold = re.findall(r"selfcheck win#1 COLD idx=(\d+) parts=(\S+)", err)
        self.assertEqual(cold, [("16", "ram")], err[-3000:])
        self.assertIn("corvane: selfcheck win#1 PASS warm-resim(#2vs#3) 32/32; cold(#1vs#2) mismatched=1/32;", err)


if __name__ == "__main__":
    unittest.main()
