#!/usr/bin/env python3
"""Frame generation in the program, under a private Xvfb: the pan program (a
double-buffered wall through the geometry engine, its camera turning, a
HUD bar on top, each picture held for four VBlanks of a 60 Hz display)
plays on the OpenGL renderer with the render thread. With frame generation
asked for, the start-up says so and a burst of presents shows generated
frames between the held real frames (written as PNGs, kept in the build
folder for a person to look at); without it every present is a real frame.
Generation is forced (PSX_FRAME_GEN_FORCE) so that a loaded test machine,
whose render thread has no surplus, still shows it; the planning that
holds it back is tested on its own.

The status the debug server reports while it plays shows the camera fit
finding the wall's vertices again in the next picture.

    fg_program_test.py PROGRAM FGSCENE_DIR TOOLS_DIR
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb_images import start_display  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
SCENE_DIR = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
import debug_client  # noqa: E402

DISPLAY = None
_server = None


def setUpModule():
    global DISPLAY, _server
    _server, DISPLAY = start_display()


def tearDownModule():
    if _server:
        _server.send_signal(signal.SIGTERM)
        _server.wait()


class FrameGenerationProgram(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def play(self, extra, watch=False):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name, "SDL_AUDIO_DRIVER": "dummy",
               "LSAN_OPTIONS": "detect_leaks=0", "DISPLAY": DISPLAY, "PSX_RENDER_THREAD": "1", "PSX_HOST_REFRESH_HZ": "60",
               "PSX_PRESENT_SHOT": "burst", "PSX_PRESENT_SHOT_FRAME": "60",
               "PSX_PRESENT_SHOT_BURST": "40"}
        env.update(extra)
        args = [PROGRAM, "--hidden-window", "--renderer", "opengl", "--game", os.path.join(SCENE_DIR, "game.toml")]
        self.status = []
        if watch:
            port = debug_client.free_port()
            args += ["--debug-port", str(port)]
        out_path, err_path = os.path.join(self.tmp.name, "out.txt"), os.path.join(self.tmp.name, "err.txt")
        with open(out_path, "w") as out, open(err_path, "w") as err:
            proc = subprocess.Popen(args, stdout=out, stderr=err, cwd=self.tmp.name, env=env)
            end = time.monotonic() + 240
            while proc.poll() is None and time.monotonic() < end:
                if watch:
                    try:
                        got = debug_client.request(port, '{"cmd":"frame_gen","id":1}', timeout=2.0)
                        if got:
                            self.status.append(got)
                    except (OSError, ValueError):
                        pass
                time.sleep(0.25)
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        with open(out_path) as f_out, open(err_path) as f_err:
            r = subprocess.CompletedProcess(args, proc.returncode, f_out.read(), f_err.read())
        self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-2000:])
        self.assertIn("pan: drew 90 pictures", r.stderr)
        self.assertIn("corvane: render thread on (OpenGL,", r.stdout)
        shots = sorted(glob.glob(os.path.join(self.tmp.name, "screenshots", "burst_*_*_f*.png")))
        kinds = "".join(re.search(r"_\d\d_([gr])_f", s).group(1) for s in shots)
        return r, shots, kinds

    def test_generated_frames_are_shown_between_real_frames(self):
        r, shots, kinds = self.play({"PSX_FRAME_GEN": "1", "PSX_FRAME_GEN_FORCE": "1"}, watch=True)
        self.assertIn("corvane: Smooth motion (frame generation) on (render thread, from surplus only)", r.stdout)
        self.assertEqual(len(kinds), 40, r.stdout[-2000:])
        # Generated frames are shown before the real picture they lead to (how many
        # depends on the render thread's idle time on the test machine).
        self.assertGreaterEqual(kinds.count("g"), 1, kinds)
        self.assertGreaterEqual(kinds.count("r"), 2, kinds)
        self.assertIn("gr", kinds)
        # The fit paired the wall's 54 points (those on screen) in its single view and accepted the turn.
        fits = [st for st in self.status if st.get("views") == 1]
        self.assertTrue(fits, self.status[-1:] if self.status else "no status")
        self.assertGreaterEqual(max(st["pairs"] for st in fits), 40, fits[-1])
        self.assertTrue(any(st["verdict_ok"] == 1 and st["inliers"] >= 40 for st in fits), fits[-1])
        self.assertGreater(fits[-1]["src_triangles"], 0)
        self.assertGreater(max(st.get("generated", 0) for st in self.status), 0)
        out = os.path.join(os.path.dirname(PROGRAM), "fg_program_burst")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        for s in shots:
            shutil.copy(s, out)

    def test_without_frame_generation_every_present_is_real(self):
        r, _, kinds = self.play({})
        self.assertNotIn("Smooth motion", r.stdout)
        self.assertEqual(kinds, "r" * 40)


if __name__ == "__main__":
    unittest.main()
