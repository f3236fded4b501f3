#!/usr/bin/env python3
"""The program with game.toml's widescreen tables: the demo configuration
with a 16:9 aspect, native-wide options and more bias sites than the
interpreter keeps. Start-up hands the lists to the widescreen layer (which
says so about the over-long one), the demo program runs in the interpreter
with the layer's site table installed, and the run ends cleanly.

    widescreen_program_test.py PROGRAM DEMO_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DEMO_DIR = os.path.abspath(sys.argv.pop(1))

WIDESCREEN = (
    "\n[video]\naspect_ratio = \"16:9\"\n"
    "[widescreen]\nfull_2d = true\nnw_hud_corners = true\n"
    "[widescreen.cull]\nbias_sites = [%s]\nslti_sites = [\"80010100\"]\n"
    % ", ".join('"%08X"' % (0x80100000 + 4 * i) for i in range(300))
)


def run(extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    with open(os.path.join(DEMO_DIR, "game.toml")) as f:
        config = f.read() + extra
    with tempfile.TemporaryDirectory() as cwd:
        env["HOME"] = cwd
        game = os.path.join(cwd, "game.toml")
        with open(game, "w") as f:
            f.write(config)
        return subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=cwd,
                              env=env, timeout=120)


class WidescreenProgram(unittest.TestCase):
    def test_sixteen_by_nine_tables_reach_the_layer(self):
        r = run(WIDESCREEN)
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        self.assertIn("[widescreen] bias_sites: 300 sites exceed the interpreter cap of 256; sites past the cap "
                      "stay vanilla in interpreted code", r.stderr)
        tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
        self.assertEqual(tty[-2:], ["demo: hello from the disc", "demo: counted 30 frames"])
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)

    def test_without_widescreen_tables_nothing_is_said(self):
        r = run("")
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        self.assertNotIn("[widescreen]", r.stderr)


if __name__ == "__main__":
    unittest.main()
