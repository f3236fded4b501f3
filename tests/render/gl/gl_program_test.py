#!/usr/bin/env python3
"""The program with the OpenGL renderer, under a private Xvfb: the renderer
choice selects the OpenGL backend, its context and pipeline come up on the
game window and the demo disc plays to its end on it. Without a usable
OpenGL 3.3 (no OpenGL at all, or Mesa held at 3.2) the program says what is
missing and plays on the software renderer; the hidden-OpenGL validation
refuses with status 1 instead. Nothing crashes.

    gl_program_test.py PROGRAM BIOS_IMAGE DEMO_DIR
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
from guest_game import install_program  # noqa: E402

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


class Program(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.dir = os.path.join(root, "install")
        self.cwd = os.path.join(root, "work")
        os.makedirs(self.cwd)
        self.exe = install_program(self.dir, PROGRAM, BIOS_IMAGE)
        shutil.copy(os.path.join(DEMO_DIR, "game.toml"), os.path.join(self.dir, "game.toml"))

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, args, env):
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name, "SDL_AUDIO_DRIVER": "dummy",
             "LSAN_OPTIONS": "detect_leaks=0"}
        e.update(env)
        return subprocess.run([self.exe] + args, capture_output=True, text=True, cwd=self.cwd, env=e, timeout=180)

    def assertPlayedToTheEnd(self, r):
        self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-2000:])
        self.assertIn("demo: counted 30 frames", r.stderr)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)

    def test_the_opengl_renderer_draws_the_game(self):
        r = self.run_program(["--hidden-window", "--renderer", "opengl"], {"DISPLAY": DISPLAY})
        self.assertPlayedToTheEnd(r)
        self.assertIn("corvane: renderer = opengl (opengl)", r.stdout)
        self.assertIn("corvane: OpenGL context created (", r.stdout)
        self.assertIn("corvane: GL GPU pipeline ready (internal scale 1x, mask-bit stencil, texture window, "
                      "GPU copy/upload)", r.stdout)
        self.assertIn("corvane: GL textured batching = LLE", r.stdout)

    def test_the_internal_scale_reaches_the_surface(self):
        r = self.run_program(["--hidden-window", "--renderer", "opengl"],
                             {"DISPLAY": DISPLAY, "PSX_INTERNAL_RESOLUTION": "720p"})
        self.assertPlayedToTheEnd(r)
        self.assertIn("corvane: GL GPU pipeline ready (internal scale 3x,", r.stdout)

    def test_the_displayed_area_keeps_the_scale_in_a_window_tile(self):
        # The GPU limit keeps the whole surface below 3x; the display gets a tile at 3x.
        r = self.run_program(["--hidden-window", "--renderer", "opengl"],
                             {"DISPLAY": DISPLAY, "PSX_INTERNAL_RESOLUTION": "720p", "PSX_GL_MAX_DIM": "2048"})
        self.assertPlayedToTheEnd(r)
        self.assertIn("keeping VRAM at 1x and the displayed area at 3x (high-resolution window)", r.stdout)
        self.assertIn("corvane: GL GPU pipeline ready (internal scale 3x windowed,", r.stdout)
        self.assertRegex(r.stdout, r"corvane: GL high-resolution window x=\[\d+,\d+\) at 3x: ")

    def test_the_software_renderer_when_asked(self):
        r = self.run_program(["--hidden-window", "--renderer", "software"], {"DISPLAY": DISPLAY})
        self.assertPlayedToTheEnd(r)
        self.assertNotIn("OpenGL context created", r.stdout)

    def test_opengl_below_3_3_falls_back_to_software(self):
        r = self.run_program(["--hidden-window", "--renderer", "opengl"],
                             {"DISPLAY": DISPLAY, "MESA_GL_VERSION_OVERRIDE": "3.2"})
        self.assertPlayedToTheEnd(r)
        self.assertIn("corvane: the OpenGL renderer needs an OpenGL 3.3 core-profile context", r.stdout)
        self.assertNotIn("GL GPU pipeline ready", r.stdout)

    def test_no_opengl_falls_back_to_software(self):
        r = self.run_program(["--hidden-window", "--renderer", "opengl"], {"SDL_VIDEO_DRIVER": "dummy"})
        self.assertPlayedToTheEnd(r)
        self.assertIn("corvane: GL context creation failed (", r.stdout)
        self.assertIn("corvane: the OpenGL renderer needs an OpenGL 3.3 core-profile context", r.stdout)

    def test_hidden_opengl_validation(self):
        r = self.run_program(["--headless-opengl"], {"DISPLAY": DISPLAY})
        self.assertPlayedToTheEnd(r)
        self.assertIn("corvane: hidden OpenGL headless enabled (backend=opengl hidden=1 audio=0 controllers=0)",
                      r.stdout)
        r = self.run_program(["--headless-opengl"], {"DISPLAY": DISPLAY, "MESA_GL_VERSION_OVERRIDE": "3.2"})
        self.assertEqual(r.returncode, 1, r.stderr[-2000:])
        self.assertIn("corvane: hidden OpenGL validation unavailable; refusing fallback", r.stderr)
        self.assertIn("corvane: the OpenGL renderer needs an OpenGL 3.3 core-profile context", r.stdout)


if __name__ == "__main__":
    unittest.main()
