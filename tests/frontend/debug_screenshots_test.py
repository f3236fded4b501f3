#!/usr/bin/env python3
"""The debug server's picture commands against the program in a window under
Xvfb with the OpenGL renderer at internal scale 2: our scene program (a
background, a green rectangle and a red triangle, held on screen) booted
from an xorriso disc made here. "screenshot_file" writes a PNG inside
debug_out/ whose pixels have the scene's colours; "screenshot_hires" writes
one twice as large with the same colours; "gl_vram_diff" finds the GPU and
CPU copies of VRAM equal; a path leaving debug_out/ is
refused; the display ring reports itself empty; "quit" ends the run.

    debug_screenshots_test.py PROGRAM SCENE_EXE MAKE_BOOT_DISC TOOLS_DIR OUTDIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
SCENE_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
OUTDIR = os.path.abspath(sys.argv.pop(1))
import debug_client  # noqa: E402
from xvfb_images import count_near, read_png, start_xvfb, write_png  # noqa: E402

BACKGROUND = (16, 24, 96)
GREEN_RECT = (40, 200, 60)
RED_TRIANGLE = (230, 40, 40)


class DebugScreenshots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-dbgshot-")
        disc_dir = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc_dir, SCENE_EXE], check=True, stdout=subprocess.DEVNULL)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("Corvane scene", "DEMO.EXE", [os.path.join(disc_dir, "boot.iso")]))
        fbdir = os.path.join(cls.tmp, "fb")
        os.makedirs(fbdir)
        cls.xvfb, display = start_xvfb(fbdir)
        cls.cwd = os.path.join(cls.tmp, "run")
        os.makedirs(cls.cwd)
        cls.port = debug_client.free_port()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.cwd, "DISPLAY": ":%d" % display,
               "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy", "PSX_INTERNAL_RESOLUTION": "480",
               "ASAN_OPTIONS": "detect_leaks=0"}
        cls.err_path = os.path.join(cls.tmp, "stderr.txt")
        cls.err = open(cls.err_path, "wb")
        cls.proc = subprocess.Popen([PROGRAM, "--game", game, "--debug-port", str(cls.port)], cwd=cls.cwd, env=env,
                                    stdout=subprocess.DEVNULL, stderr=cls.err)
        assert debug_client.wait_listening(cls.port, cls.proc, 120), "the debug server never answered"
        # The scene is drawn once the first screenshot shows its background.
        deadline = time.time() + 120
        while time.time() < deadline:
            answer = debug_client.request(cls.port, {"cmd": "screenshot_file", "path": "first.png"})
            if answer and answer.get("ok"):
                w, h, rows = read_png(os.path.join(cls.cwd, "debug_out", "first.png"))
                if count_near(rows, GREEN_RECT) > 0:
                    break
            time.sleep(0.2)

    @classmethod
    def tearDownClass(cls):
        if cls.proc.poll() is None:
            cls.proc.kill()
        cls.proc.wait()
        cls.err.close()
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=30)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def request(self, **fields):
        return debug_client.request(self.port, fields)

    def scene_colours(self, rows, area):
        self.assertGreater(count_near(rows, BACKGROUND), area // 4)
        self.assertGreater(count_near(rows, GREEN_RECT), area // 100)
        self.assertGreater(count_near(rows, RED_TRIANGLE), area // 100)

    def test_native_and_hires_screenshots(self):
        native = self.request(cmd="screenshot_file", path="shots/native.png")
        self.assertTrue(native["ok"], native)
        w, h, rows = read_png(os.path.join(self.cwd, "debug_out", "shots", "native.png"))
        self.assertEqual((w, h), (native["width"], native["height"]))
        write_png(os.path.join(OUTDIR, "native.png"), w, h, rows)
        self.scene_colours(rows, w * h)
        hires = self.request(cmd="screenshot_hires", path="hires.png")
        self.assertTrue(hires["ok"], hires)
        self.assertEqual((hires["width"], hires["height"], hires["scale"]), (2 * w, 2 * h, 2))
        hw, hh, hrows = read_png(os.path.join(self.cwd, "debug_out", "hires.png"))
        self.assertEqual((hw, hh), (2 * w, 2 * h))
        write_png(os.path.join(OUTDIR, "hires.png"), hw, hh, hrows)
        self.scene_colours(hrows, hw * hh)
        diff = self.request(cmd="gl_vram_diff")
        self.assertEqual((diff["ok"], diff["mismatches"], diff["bbox"], diff["samples_xy_fbo_cpu"]),
                         (True, 0, [1024, 512, -1, -1], []), diff)

    def test_paths_stay_inside_debug_out_and_the_ring_is_empty(self):
        for path in ("../escape.png", "/tmp/escape.png", "a/../../escape.png"):
            answer = self.request(cmd="screenshot_file", path=path)
            self.assertEqual(answer["error"], "cannot open file", path)
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "escape.png")))
        self.assertEqual(self.request(cmd="display_ring_stats"),
                         {"id": 0, "ok": True, "capacity": 64, "valid": 0, "oldest_frame": 0, "newest_frame": 0})
        self.assertEqual(self.request(cmd="display_ring_get", frame=70, path="r.png")["error"],
                         "display ring not started")
        dump = self.request(cmd="dump_buffer", path="vram.png", y=300)
        self.assertTrue(dump["ok"], dump)
        w, h, _ = read_png(os.path.join(self.cwd, "debug_out", "vram.png"))
        self.assertEqual((w, h), (512, 240))

    def test_zz_quit(self):
        self.assertTrue(self.request(cmd="quit")["ok"])
        self.assertEqual(self.proc.wait(timeout=60), 0)


if __name__ == "__main__":
    unittest.main()
