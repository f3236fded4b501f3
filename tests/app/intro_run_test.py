#!/usr/bin/env python3
"""The README's run command with the boot skip off: the program boots the
shipped BIOS image, the boot sequence starts the intro shell, which draws
and plays its tune while its own CD-ROM driver finds the boot file on the
demo disc (made by the build with xorriso), prints its texts through the
kernel and returns after its ending; the boot then loads and runs our demo
program, and the run ends cleanly. A disc without the boot names keeps the
intro waiting: the run is stopped by its time limit, the demo never starts.

    intro_run_test.py PROGRAM DEMO_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DEMO_DIR = os.path.abspath(sys.argv.pop(1))


def run(disc, timeout=180):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PSX_BIOS_HLE_KEEP_INTRO": "1"}
    with open(os.path.join(DEMO_DIR, "game.toml")) as f:
        config = f.read()
    with tempfile.TemporaryDirectory() as cwd:
        env["HOME"] = cwd
        game = os.path.join(cwd, "game.toml")
        with open(game, "w") as f:
            f.write(config.replace(os.path.join(DEMO_DIR, "boot.iso"), disc))
        return subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=cwd,
                              env=env, timeout=timeout)


def tty(r):
    return [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]


class IntroRun(unittest.TestCase):
    def test_intro_then_the_demo(self):
        r = run(os.path.join(DEMO_DIR, "boot.iso"))
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        self.assertIn("LLE (real intro)", r.stdout)
        lines = tty(r)
        # The intro's two texts come before the boot reads SYSTEM.CNF, the
        # demo's lines after the executable starts.
        for want in ["Corvane BIOS intro", "Boot disc found", "BOOT cdrom:\\DEMO.EXE;1",
                     "Exec pc 80010000 sp 801fff00", "demo: counted 30 frames"]:
            self.assertIn(want, lines, lines)
        order = [lines.index(w) for w in ["Corvane BIOS intro", "Boot disc found", "BOOT cdrom:\\DEMO.EXE;1",
                                          "demo: counted 30 frames"]]
        self.assertEqual(order, sorted(order), lines)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)

    def test_wrong_names_keep_the_intro_waiting(self):
        with tempfile.TemporaryDirectory() as d:
            root = os.path.join(d, "root")
            os.makedirs(root)
            with open(os.path.join(root, "README.TXT"), "w") as f:
                f.write("no boot file here\n")
            iso = os.path.join(d, "other.iso")
            subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "--norock", "-o", iso, root],
                           check=True, capture_output=True)
            with self.assertRaises(subprocess.TimeoutExpired) as e:
                run(iso, timeout=15)
            out = e.exception.stderr or b""
            out = out.decode() if isinstance(out, bytes) else out
            self.assertIn("tty: Corvane BIOS intro", out)
            self.assertNotIn("Boot disc found", out)
            self.assertNotIn("demo:", out)


if __name__ == "__main__":
    unittest.main()
