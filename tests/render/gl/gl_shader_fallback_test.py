#!/usr/bin/env python3
"""A shader the driver refuses to compile, under a private Xvfb: the program
is run once with Mesa dumping every shader it is given, then again with Mesa
reading a broken replacement for each of them. The second run names the
shader that failed, says it falls back, and plays the demo disc to its end
on the software renderer.

    gl_shader_fallback_test.py PROGRAM BIOS_IMAGE DEMO_DIR
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb_images import start_display  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))
DEMO_DIR = os.path.abspath(sys.argv.pop(1))

DISPLAY = None
_server = None


def setUpModule():
    global DISPLAY, _server
    _server, DISPLAY = start_display()


def tearDownModule():
    if _server:
        _server.send_signal(signal.SIGTERM)
        _server.wait()


class ShaderFallback(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        install = os.path.join(root, "install")
        self.cwd = os.path.join(root, "work")
        os.makedirs(os.path.join(install, "bios"))
        os.makedirs(self.cwd)
        self.exe = os.path.join(install, "corvane")
        shutil.copy(PROGRAM, self.exe)
        shutil.copy(BIOS_IMAGE, os.path.join(install, "bios", "vidavivo.bin"))
        shutil.copy(os.path.join(DEMO_DIR, "game.toml"), os.path.join(install, "game.toml"))

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, env):
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name, "SDL_AUDIO_DRIVER": "dummy",
             "LSAN_OPTIONS": "detect_leaks=0", "DISPLAY": DISPLAY}
        e.update(env)
        return subprocess.run([self.exe, "--hidden-window", "--renderer", "opengl"], capture_output=True, text=True,
                              cwd=self.cwd, env=e, timeout=180)

    def test_a_shader_that_fails_to_compile_falls_back_to_software(self):
        dump = os.path.join(self.tmp.name, "dump")
        broken = os.path.join(self.tmp.name, "broken")
        os.makedirs(dump)
        os.makedirs(broken)
        r = self.run_program({"MESA_SHADER_DUMP_PATH": dump})
        self.assertIn("GL GPU pipeline ready", r.stdout)
        shaders = os.listdir(dump)
        if not shaders:
            self.skipTest("this Mesa does not dump shaders")
        for name in shaders:
            with open(os.path.join(broken, name), "w") as f:
                f.write("#version 330\nthis does not compile\n")
        r = self.run_program({"MESA_SHADER_READ_PATH": broken})
        self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-2000:])
        self.assertIn("corvane: GL shader compile failed: ", r.stdout)
        self.assertIn("corvane: GL pipeline init failed \u2014 falling back to software renderer", r.stdout)
        self.assertNotIn("GL GPU pipeline ready", r.stdout)
        self.assertIn("demo: counted 30 frames", r.stderr)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)


if __name__ == "__main__":
    unittest.main()
