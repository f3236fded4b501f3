#!/usr/bin/env python3
"""The program in a real window under Xvfb: our scene program, booted by the
compiled BIOS from an xorriso disc made here, draws a test scene through the
GPU and plays a tone on the SPU. The test reads the window back from Xvfb's
screen file (an XWD image), takes the PNG the program wrote through its own
screenshot path, writes both as PNGs into the build tree for a person to
look at, and checks the scene's colours in both; the tone lands in SDL's
disk audio driver file, and the test measures its frequency from the
distances between its zero crossings.

    window_test.py PROGRAM SCENE_EXE MAKE_BOOT_DISC OUTDIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from xvfb_images import count_near, crop_to_content, read_png, read_xwd, start_xvfb, write_png  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
SCENE_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
OUTDIR = os.path.abspath(sys.argv.pop(1))

TONE_HZ = 44100.0 / 56.0  # one sine period in two 28-sample ADPCM blocks
SHOT_FRAME = 90
BACKGROUND = (16, 24, 96)
GREEN_RECT = (40, 200, 60)
RED_TRIANGLE = (230, 40, 40)
# The program draws through Mesa's driver here, which the sanitizer build's
# leak check cannot attribute once it is unloaded (and SDL's D-Bus session):
# these runs leave leak checking to the other program tests.
SANITIZER_ENV = {"ASAN_OPTIONS": "detect_leaks=0"}


class WindowRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-window-")
        disc_dir = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc_dir, SCENE_EXE], check=True)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("Corvane scene", "DEMO.EXE", [os.path.join(disc_dir, "boot.iso")]))
        fbdir = os.path.join(cls.tmp, "fb")
        os.makedirs(fbdir)
        cls.xvfb, display = start_xvfb(fbdir)
        screen = os.path.join(fbdir, "Xvfb_screen0")
        cwd = os.path.join(cls.tmp, "run")
        os.makedirs(cwd)
        cls.audio = os.path.join(cls.tmp, "audio.raw")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd, "DISPLAY": ":%d" % display,
               "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "disk", "SDL_AUDIO_DISK_OUTPUT_FILE": cls.audio,
               "PSX_PRESENT_SHOT": "scene.png", "PSX_PRESENT_SHOT_FRAME": str(SHOT_FRAME),
               "PSX_HOST_REFRESH_HZ": "60", **SANITIZER_ENV}
        shot = os.path.join(cwd, "screenshots", "scene.png")
        cls.proc = subprocess.Popen([PROGRAM, "--game", game], cwd=cwd, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
        cls.screen_copy = None
        deadline = time.time() + 120
        while time.time() < deadline and cls.proc.poll() is None:
            if os.path.exists(shot) and os.path.getsize(shot) > 0:
                time.sleep(0.5)  # a few more presents of the same scene
                cls.screen_copy = os.path.join(cls.tmp, "screen.xwd")
                shutil.copyfile(screen, cls.screen_copy)
                break
            time.sleep(0.05)
        try:
            cls.out, cls.err = cls.proc.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            cls.proc.kill()
            cls.out, cls.err = cls.proc.communicate()
        cls.shot = shot
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=30)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_run_ends_cleanly(self):
        self.assertEqual(self.proc.returncode, 0, self.err[-3000:])
        # A 60 Hz panel is within 2% of the NTSC guest: pacing follows the panel and the driver's vsync.
        self.assertIn("corvane: sync-to-host-refresh: pacing to 60.0 Hz panel (16.6667 ms/frame)", self.out)
        self.assertIn("corvane: present cadence: driver vsync (60.0 Hz panel; wall-clock cap 16.6667 ms/frame)",
                      self.out)
        self.assertIn("corvane runtime: execution completed", self.out)

    def test_window_shows_the_scene(self):
        self.assertIsNotNone(self.screen_copy, "the screenshot never appeared\n" + self.err[-3000:])
        w, h, rows = read_xwd(self.screen_copy)
        w, h, rows = crop_to_content(w, h, rows)
        write_png(os.path.join(OUTDIR, "window.png"), w, h, rows)
        area = w * h
        self.assertGreater(count_near(rows, BACKGROUND), area // 4)
        self.assertGreater(count_near(rows, GREEN_RECT), area // 100)
        self.assertGreater(count_near(rows, RED_TRIANGLE), area // 100)

    def test_screenshot_shows_the_scene(self):
        self.assertTrue(os.path.exists(self.shot), self.err[-3000:])
        w, h, rows = read_png(self.shot)
        write_png(os.path.join(OUTDIR, "screenshot.png"), w, h, rows)
        area = w * h
        self.assertGreater(count_near(rows, BACKGROUND), area // 4)
        self.assertGreater(count_near(rows, GREEN_RECT), area // 100)
        self.assertGreater(count_near(rows, RED_TRIANGLE), area // 100)

    def test_tone_has_the_right_frequency(self):
        with open(self.audio, "rb") as f:
            pcm = f.read()
        frames = len(pcm) // 4
        left = struct.unpack("<%dh" % (frames * 2), pcm[:frames * 4])[0::2]
        loud = [i for i, v in enumerate(left) if abs(v) > 1000]
        self.assertTrue(loud, "the audio file holds only silence (%d frames)" % frames)
        # The tone's period is the median distance between rising zero
        # crossings (interpolated between samples) while the tone sounds. A
        # loaded machine can fall behind real time for a moment: the pump then
        # drops a block of samples or the resampler fades out, which cuts one
        # period short or stretches it but leaves the median where it is.
        crossings = []
        for i in range(loud[0], loud[-1]):
            a, b = left[i], left[i + 1]
            if a < 0 <= b and max(abs(v) for v in left[i:i + 14]) > 1000:
                crossings.append(i + a / (a - b))
        periods = sorted(b - a for a, b in zip(crossings, crossings[1:]))
        self.assertGreater(len(periods), 200, "under 200 tone periods (%d frames)" % frames)
        peak = 44100.0 / periods[len(periods) // 2]
        self.assertAlmostEqual(peak, TONE_HZ, delta=TONE_HZ * 0.01)

class PostEffectsAtScales(unittest.TestCase):
    """The OpenGL renderer at internal scales 1, 2 and 4 with each post effect
    of our own: a user preset that inverts the picture, FXAA and bloom. The
    program's own screenshot of every case is kept in the build tree."""

    # "rt": the render thread records and replays everything, with the inverting preset;
    # "pt": the same with the present thread copying the frames to the window and swapping.
    CASES = [(lines, effect) for lines in ("native", "480", "960") for effect in ("invert", "fxaa", "bloom")] + \
            [("480", "rt"), ("480", "pt"), ("960", "dynres"), ("960", "dynres_rt")]

    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-postfx-")
        disc_dir = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc_dir, SCENE_EXE], check=True)
        cls.game = os.path.join(cls.tmp, "game.toml")
        with open(cls.game, "w") as f:
            f.write(game_toml("Corvane scene", "DEMO.EXE", [os.path.join(disc_dir, "boot.iso")]))
        fx = os.path.join(cls.tmp, "fx")
        os.makedirs(fx)
        with open(os.path.join(fx, "invert.pfx"), "w") as f:
            f.write("pfx 1\n# our own preset: the picture inverted\npass invert\nshader invert.glsl\n"
                    "input u_tex source\n")
        with open(os.path.join(fx, "invert.glsl"), "w") as f:
            f.write("void main() { o = vec4(1.0 - texture(u_tex, v_uv).rgb, 1.0); }\n")
        cls.preset = os.path.join(fx, "invert.pfx")
        fbdir = os.path.join(cls.tmp, "fb")
        os.makedirs(fbdir)
        cls.xvfb, cls.display = start_xvfb(fbdir)
        cls.runs = {}
        pending = list(cls.CASES)
        while pending:
            batch, pending = pending[:3], pending[3:]
            procs = [(case, cls.start(*case)) for case in batch]
            for case, (proc, cwd) in procs:
                try:
                    out, err = proc.communicate(timeout=180)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    out, err = proc.communicate()
                cls.runs[case] = (proc.returncode, out, err, os.path.join(cwd, "screenshots", "scene.png"))
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=30)

    @classmethod
    def start(cls, lines, effect):
        cwd = os.path.join(cls.tmp, "run-%s-%s" % (lines, effect))
        os.makedirs(cwd)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd, "DISPLAY": ":%d" % cls.display,
               "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy", "PSX_PRESENT_SHOT": "scene.png",
               "PSX_PRESENT_SHOT_FRAME": str(SHOT_FRAME), "PSX_INTERNAL_RESOLUTION": lines,
               "PSX_HOST_REFRESH_HZ": "60", **SANITIZER_ENV}
        if effect in ("invert", "rt", "pt"):
            env["PSX_POST_SHADER"] = cls.preset
            if effect in ("rt", "pt"):
                env["PSX_RENDER_THREAD"] = "1"
            if effect == "pt":
                # One slot asked for: the renderer takes the least it can, two.
                env["PSX_PRESENT_THREAD"] = "yes"
                env["PSX_PRESENT_THREAD_SLOTS"] = "1"
        elif effect == "fxaa":
            env["PSX_AA_MODE"] = "fxaa"
        elif effect in ("dynres", "dynres_rt"):
            env["PSX_DYNRES"] = "1"
            env["PSX_DYNRES_MIN"] = "native"  # every level down to 1x
            env["PSX_DYNRES_FORCE"] = "2"
            if effect == "dynres_rt":
                env["PSX_RENDER_THREAD"] = "1"
        else:
            env["PSX_BLOOM"] = "1.0"
        proc = subprocess.Popen([PROGRAM, "--hidden-window", "--game", cls.game], cwd=cwd, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return proc, cwd

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_every_case_shows_the_scene_with_its_effect(self):
        for (lines, effect), (rc, out, err, shot) in sorted(self.runs.items()):
            with self.subTest(lines=lines, effect=effect):
                self.assertEqual(rc, 0, err[-3000:])
                scale = {"native": 1, "480": 2, "960": 4}[lines]
                self.assertIn("internal scale %dx" % scale, out)
                if effect in ("invert", "rt", "pt"):
                    self.assertIn("corvane: post shader '%s' (1 passes)" % self.preset, out)
                if effect in ("rt", "pt"):
                    self.assertIn("corvane: render thread on (OpenGL, 2 frame(s) in flight)", out)
                if effect == "pt":
                    self.assertIn("corvane: present thread on (2 slots)", out)
                else:
                    self.assertNotIn("present thread", out)
                if effect == "dynres_rt":
                    self.assertIn("corvane: render thread on (OpenGL, 2 frame(s) in flight)", out)
                if effect in ("dynres", "dynres_rt"):
                    self.assertIn("corvane: GL dynamic resolution: levels 1x..4x (surfaces allocated at the level, "
                                  "ceiling 4x)", out)
                    self.assertIn("corvane: dynamic resolution on: 1x..4x (240..960 lines)", out)
                self.assertTrue(os.path.exists(shot), out[-2000:] + err[-2000:])
                w, h, rows = read_png(shot)
                write_png(os.path.join(OUTDIR, "postfx_%dx_%s.png" % (scale, effect)), w, h, rows)
                area = w * h
                invert = effect in ("invert", "rt", "pt")
                colours = [BACKGROUND, GREEN_RECT, RED_TRIANGLE]
                if invert:
                    colours = [tuple(255 - c for c in colour) for colour in colours]
                self.assertGreater(count_near(rows, colours[0]), area // 4)
                self.assertGreater(count_near(rows, colours[1]), area // 100)
                self.assertGreater(count_near(rows, colours[2]), area // 100)
                if invert:
                    self.assertLess(count_near(rows, BACKGROUND), area // 100)


class HeadlessRun(unittest.TestCase):
    """The same program headless: no window, no pacing, no present; the perf
    diagnostics' bench window reports the frames between its two ends."""

    def test_headless_bench_window(self):
        with tempfile.TemporaryDirectory() as tmp:
            disc_dir = os.path.join(tmp, "disc")
            subprocess.run([sys.executable, MAKE_BOOT_DISC, disc_dir, SCENE_EXE], check=True)
            game = os.path.join(tmp, "game.toml")
            with open(game, "w") as f:
                f.write(game_toml("Corvane scene", "DEMO.EXE", [os.path.join(disc_dir, "boot.iso")]))
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": tmp, "PSX_RUNTIME_PERF_DIAG": "1",
                   "PSX_BENCH_WINDOW": "100:200", "PSX_PRESENT_SHOT": "never.png"}
            r = subprocess.run([PROGRAM, "--headless", "--game", game], cwd=tmp, env=env, capture_output=True,
                               text=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("corvane: runtime perf diagnostics enabled: interval=5000 ms, bench=100:200", r.stdout)
            self.assertRegex(r.stdout, r"\[BENCH\] window=100:200 frames=100 wall_ms=[0-9.]+ guest_work_ms=")
            self.assertFalse(os.path.exists(os.path.join(tmp, "screenshots")))  # headless: never staged


if __name__ == "__main__":
    unittest.main()
