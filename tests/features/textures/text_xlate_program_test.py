#!/usr/bin/env python3
"""Text translation through the program binary. Our program (booted from a
disc made here) prints a greeting through the kernel's formatted print, puts
a message and a label at fixed addresses, calls the kernel a few thousand
times, prints both and uploads a red square to VRAM. translations/en.toml
beside game.toml maps the greeting to "Hi", patches the message in place
(with a separator), the label as a glyph label, and the square's pixels.
The console lines carry the full-width Shift-JIS bytes the translation
rules give; a screenshot shows the square green. With PSX_LANG=jp nothing
is applied.

    text_xlate_program_test.py PROGRAM XLATE_EXE MAKE_BOOT_DISC OUTDIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
XLATE_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
OUTDIR = os.path.abspath(sys.argv.pop(1))

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb_images import count_near, read_png, start_xvfb  # noqa: E402

GREETING = b"Greetings from the guest\n"
RED, GREEN = 0x001F, 0x03E0


def fullwidth(text):
    """The full-width Shift-JIS code of letters (capitals + 0x821F, small + 0x8220)."""
    return [ord(c) + (0x821F if c.isupper() else 0x8220) for c in text]


def halfwords_hex(values):
    return "".join("%02X%02X" % (v & 0xFF, v >> 8) for v in values)


EN_TOML = """
[[entry]]
src_hex = "{greeting}"
en = "Hi"

[[entry]]
src_hex = "{message}"
en = "Hi"
ram_addr = 0x80100000

[[msg_sep]]
addr = 0x80100004

[[glyph_label]]
addr = 0x80100100
src_hex = "{label}"
en = "Hi"

[[vram_patch]]
x = 64
y = 64
w = 8
h = 8
src_hex = "{red}"
en_hex = "{green}"
""".format(greeting=GREETING.hex(), message=b"ABCDEFGH".hex(), label=b"GLYPHS".hex(),
           red=halfwords_hex([RED] * 64), green=halfwords_hex([GREEN] * 64))


class TranslatedText(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-xlate-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, XLATE_EXE], check=True, stdout=subprocess.DEVNULL)
        cls.game = os.path.join(cls.tmp, "game.toml")
        with open(cls.game, "w") as f:
            f.write(game_toml("Corvane translation", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        os.makedirs(os.path.join(cls.tmp, "translations"))
        with open(os.path.join(cls.tmp, "translations", "en.toml"), "w") as f:
            f.write(EN_TOML)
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

    def run_program(self, args, until, **extra):
        """Runs until the file or console line `until` appears; (stderr bytes, screenshot path or None)."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.cwd, "ASAN_OPTIONS": "detect_leaks=0",
               "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy", "DISPLAY": ":%d" % self.display, **extra}
        err_path = os.path.join(self.cwd, "stderr.txt")
        with open(err_path, "wb") as err:
            proc = subprocess.Popen([PROGRAM, *args, "--memcard-dir", self.cwd, "--game", self.game], cwd=self.cwd,
                                    env=env, stdout=subprocess.DEVNULL, stderr=err)
            deadline = time.time() + 120
            try:
                while time.time() < deadline and proc.poll() is None:
                    with open(err_path, "rb") as f:
                        if until(f.read()):
                            break
                    time.sleep(0.2)
                time.sleep(0.3)
            finally:
                proc.kill()
                proc.wait()
        with open(err_path, "rb") as f:
            return f.read()

    @staticmethod
    def tty(err):
        return [line[5:] for line in err.split(b"\n") if line.startswith(b"tty: ")]

    def test_translated_text_and_pixels(self):
        shot = os.path.join(self.cwd, "screenshots", "xlate.png")
        err = self.run_program(["--hidden-window"], lambda _: os.path.exists(shot), PSX_PRESENT_SHOT="xlate.png",
                               PSX_PRESENT_SHOT_FRAME="120")
        self.assertIn(b"[xlate] loaded 2 entries + 1 glyph-labels + 1 vram-patches + 1 msg-inplace from 1 file(s)", err)
        lines = self.tty(err)
        hi_be = b"".join(bytes([c >> 8, c & 0xFF]) for c in fullwidth("Hi"))
        hi_le = b"".join(bytes([c & 0xFF, c >> 8]) for c in fullwidth("Hi"))
        self.assertIn(hi_be, lines, lines[-10:])  # the greeting, redirected
        # In place: "Hi", full-width space fill, the separator turned the
        # first fill into FF FF; the label: "Hi" and one fill, no terminator.
        self.assertIn(b"inplace: " + hi_le + b"\xff\xff\x40\x81", lines, lines[-10:])
        self.assertIn(b"glyph: " + hi_le + b"\x40\x81", lines, lines[-10:])
        self.assertTrue(os.path.exists(shot), err[-3000:])
        shutil.copyfile(shot, os.path.join(OUTDIR, "xlate_square.png"))
        _, _, rows = read_png(shot)
        self.assertGreater(count_near(rows, (0, 255, 0), 12), 0)
        self.assertEqual(count_near(rows, (255, 0, 0), 12), 0)

    def test_source_language_applies_nothing(self):
        err = self.run_program(["--headless"], lambda e: b"tty: xlate: drawn" in e, PSX_LANG="jp")
        self.assertIn(b"(lang=jp apply=off)", err)
        lines = self.tty(err)
        for want in (GREETING.rstrip(b"\n"), b"inplace: ABCDEFGH", b"glyph: GLYPHS"):
            self.assertIn(want, lines, lines[-10:])


if __name__ == "__main__":
    unittest.main()
