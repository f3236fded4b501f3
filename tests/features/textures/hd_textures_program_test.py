#!/usr/bin/env python3
"""Texture replacement through the program binary with a Hashes.ini pack.
Our program (booted from a disc made here) uploads a 16 x 16 red 15-bit
texture and draws it as a sprite over grey. The pack holds one PNG, four
times the texture's size and green, named by Python's zlib.crc32 of the
uploaded words, and a Hashes.ini line labelling it. The software renderer
opens the pack (its summary counts the one replacement) and draws the game's
own red; OpenGL under Xvfb draws the sprite green.

A state saved from the F7 menu keeps the texture residency beside it
(".hdres"); the program without the upload, started on that slot, draws
the replacement at once.

    hd_textures_program_test.py PROGRAM HD_EXE DRAW_ONLY_EXE MAKE_BOOT_DISC OUTDIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402
from xvfb_images import count_near, read_png, read_xwd, start_xvfb, write_png  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
HD_EXE = os.path.abspath(sys.argv.pop(1))
DRAW_ONLY_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
OUTDIR = os.path.abspath(sys.argv.pop(1))

# The program's upload: 16 x 16 words of 15-bit red, low byte first.
UPLOAD = bytes([0x1F, 0x00]) * 256
KEY = "%08x-0" % zlib.crc32(UPLOAD)


class HashesIniPack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-hdtex-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, HD_EXE], check=True, stdout=subprocess.DEVNULL)
        cls.game = os.path.join(cls.tmp, "game.toml")
        with open(cls.game, "w") as f:
            f.write(game_toml("Corvane textures", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        disc_b = os.path.join(cls.tmp, "disc_b")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc_b, DRAW_ONLY_EXE], check=True, stdout=subprocess.DEVNULL)
        cls.game_b = os.path.join(cls.tmp, "game_b.toml")
        with open(cls.game_b, "w") as f:
            f.write(game_toml("Corvane textures", "DEMO.EXE", [os.path.join(disc_b, "boot.iso")]))
        cls.pack = os.path.join(cls.tmp, "pack")
        os.makedirs(cls.pack)
        write_png(os.path.join(cls.pack, KEY + ".png"), 64, 64, [bytes([0, 255, 0]) * 64] * 64)
        with open(os.path.join(cls.pack, "Hashes.ini"), "w") as f:
            f.write("[hashes]\n%s = red square\n" % KEY.upper())
        cls.cwd = os.path.join(cls.tmp, "run")
        os.makedirs(cls.cwd)
        fbdir = os.path.join(cls.tmp, "fb")
        os.makedirs(fbdir)
        cls.xvfb, cls.display = start_xvfb(fbdir)

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=30)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_program(self, args, until, then=None, game=None, **extra):
        """Runs until `until` (stdout, stderr) holds, then calls `then` while the program runs; (stdout, stderr)."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.cwd, "ASAN_OPTIONS": "detect_leaks=0",
               "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy", "DISPLAY": ":%d" % self.display,
               "PS1_TESSARY_HD_TEXTURE_ROOT": self.pack, "PS1_TESSARY_HD_REPLACEMENTS": "1", **extra}
        out_path = os.path.join(self.cwd, "stdout.txt")
        err_path = os.path.join(self.cwd, "stderr.txt")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen([PROGRAM, *args, "--memcard-dir", self.cwd, "--game", game or self.game], cwd=self.cwd,
                                    env=env, stdout=out, stderr=err)
            deadline = time.time() + 120
            try:
                while time.time() < deadline and proc.poll() is None:
                    with open(out_path, "rb") as o, open(err_path, "rb") as e:
                        if until(o.read(), e.read()):
                            break
                    time.sleep(0.2)
                time.sleep(0.3)
                if then:
                    then()
            finally:
                proc.kill()
                proc.wait()
        with open(out_path, "rb") as o, open(err_path, "rb") as e:
            return o.read(), e.read()

    def assertSummary(self, out):
        self.assertIn(("corvane: texture pack '%s': 1 replacements, 0 ambiguous, 0 ignored" % self.pack).encode(), out)
        line = [l for l in out.split(b"\n") if l.startswith(b"TESSARY_RENDERER ")]
        self.assertEqual(len(line), 1, out[-2000:])
        self.assertTrue(line[0].endswith(b"hd_active=1 replacements=1 dump=0 replacement_count=1"), line[0])

    def test_software_renderer_opens_the_pack_and_draws_the_game_texture(self):
        shot = os.path.join(self.cwd, "screenshots", "hd_sw.png")
        out, err = self.run_program(["--hidden-window", "--renderer", "software"], lambda o, e: os.path.exists(shot),
                                    PSX_PRESENT_SHOT="hd_sw.png", PSX_PRESENT_SHOT_FRAME="120")
        self.assertSummary(out)
        self.assertNotIn(b"TESSARY_TEXTURES failed", err)
        self.assertTrue(os.path.exists(shot), err[-3000:])
        shutil.copyfile(shot, os.path.join(OUTDIR, "hd_software.png"))
        _, _, rows = read_png(shot)
        self.assertGreater(count_near(rows, (255, 0, 0), 12), 0)
        self.assertEqual(count_near(rows, (0, 255, 0), 12), 0)

    def test_opengl_draws_the_replacement(self):
        shot = os.path.join(self.cwd, "screenshots", "hd_gl.png")
        out, err = self.run_program(["--hidden-window"], lambda o, e: os.path.exists(shot),
                                    PSX_PRESENT_SHOT="hd_gl.png", PSX_PRESENT_SHOT_FRAME="120")
        self.assertSummary(out)
        self.assertIn(b"corvane: renderer = opengl", out)
        self.assertTrue(os.path.exists(shot), err[-3000:])
        shutil.copyfile(shot, os.path.join(OUTDIR, "hd_replaced.png"))
        _, _, rows = read_png(shot)
        self.assertGreater(count_near(rows, (0, 255, 0), 12), 0)
        self.assertEqual(count_near(rows, (255, 0, 0), 12), 0)

    def test_window_screenshot_shows_the_replacement(self):
        shot = os.path.join(self.cwd, "window.xwd")

        def grab():
            time.sleep(3)  # frames go on while the replacement decodes
            subprocess.run(["import", "-display", ":%d" % self.display, "-window", "root", "xwd:" + shot],
                           check=True, timeout=60)

        out, err = self.run_program([], lambda o, e: b"tty: hdtex: drawn" in e, then=grab)
        self.assertSummary(out)
        _, _, rows = read_xwd(shot)
        self.assertGreater(count_near(rows, (0, 255, 0), 12), 0, err[-3000:])
        self.assertEqual(count_near(rows, (255, 0, 0), 12), 0)

    def test_residency_brings_the_replacement_back_after_a_load(self):
        xdo = {"DISPLAY": ":%d" % self.display, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}

        def hdres():
            for root, _, files in os.walk(self.cwd):
                for name in files:
                    if name.endswith("_slot03.hdres"):
                        return os.path.join(root, name)
            return None

        def save_from_menu():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], env=xdo, capture_output=True,
                               text=True)
            window = r.stdout.split()[0]
            time.sleep(2.0)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=xdo, capture_output=True)
            for _ in range(3):
                for keys in (["F7"], ["Down"], ["Down"], ["Down"], ["shift+Return"]):
                    subprocess.run(["xdotool", "key", "--delay", "60"] + keys, env=xdo, capture_output=True)
                    time.sleep(0.4)
                deadline = time.time() + 10
                while hdres() is None and time.time() < deadline:
                    time.sleep(0.1)
                if hdres():
                    break
            time.sleep(0.5)

        _, err = self.run_program([], lambda o, e: b"tty: hdtex: drawn" in e, then=save_from_menu,
                                  PSX_HOST_REFRESH_HZ="60")
        path = hdres()
        self.assertIsNotNone(path, err[-3000:])
        with open(path, "rb") as f:
            blob = f.read()
        self.assertEqual(blob[:4], b"PHDR")
        self.assertEqual(blob[16:20], b"HDT1")
        shot = os.path.join(self.cwd, "screenshots", "hd_loaded.png")
        out, err = self.run_program(["--hidden-window"], lambda o, e: os.path.exists(shot), game=self.game_b,
                                    PSX_LOAD_SLOT="3", PSX_PRESENT_SHOT="hd_loaded.png", PSX_PRESENT_SHOT_FRAME="120")
        self.assertIn(b"savestate: LOADED slot 3", err)
        self.assertNotIn(b"HD texture residency not restored", err)
        self.assertTrue(os.path.exists(shot), err[-3000:])
        shutil.copyfile(shot, os.path.join(OUTDIR, "hd_after_load.png"))
        _, _, rows = read_png(shot)
        self.assertGreater(count_near(rows, (0, 255, 0), 12), 0)
        self.assertEqual(count_near(rows, (255, 0, 0), 12), 0)

    def test_a_broken_pack_is_reported_and_the_game_runs_on(self):
        broken = os.path.join(self.tmp, "broken-texture-replacements")
        os.makedirs(broken, exist_ok=True)
        out, err = self.run_program(["--headless"], lambda o, e: b"tty: hdtex: drawn" in e,
                                    PS1_TESSARY_HD_TEXTURE_ROOT=broken)
        self.assertIn(b"TESSARY_TEXTURES failed: no numeric PNGs or Hashes.ini + replacement directory found", err)
        self.assertIn(b"hd_active=0 replacements=0 dump=0 replacement_count=0", out)
        self.assertIn(b"tty: hdtex: drawn", err)


if __name__ == "__main__":
    unittest.main()
