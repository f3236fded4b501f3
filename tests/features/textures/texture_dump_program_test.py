#!/usr/bin/env python3
"""Texture dumps through the program binary, software renderer, headless.
Our program (booted from a disc made here) uploads a 4-bit, an 8-bit and a
15-bit texture with their CLUTs and draws each again and again. With a pack
root, PS1_TESSARY_HD_DUMP=1 and "DumpC16Textures: true" in its config.yaml,
one PNG per texture appears under dumps/: pngcheck passes, the pixels equal
our own decode of the words and CLUT the program uploads, each name carries
the XXH3-64 of the upload (and of the CLUT entries the texture uses), and no
temporary ".partial-" file is left. Then the 15-bit dump, recoloured magenta
and scaled x4 by ImageMagick, goes into replacements/ under its own name:
OpenGL under Xvfb with PS1_TESSARY_HD_REPLACEMENTS=1 draws the quad magenta
and the summary counts one replacement. Two texture-page replacements
covering the left half and the bottom-right quarter of the same texture
(named by the XXH3-64 of their VRAM rectangles) are composed over the game's
own texels: red, blue and the game's colours show at the quad.

    texture_dump_program_test.py PROGRAM TEXDUMP_EXE MAKE_BOOT_DISC
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

try:
    import xxhash
    from PIL import Image
except ImportError:
    # Debian's python3-xxhash and python3-pil belong to the system interpreter.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__), *sys.argv[1:]])
    raise

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402
from xvfb_images import count_near, read_png, start_xvfb  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
TEXDUMP_EXE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))


# The program's patterns (tests/fixtures/texdump/texdump_prog.c).
def p4_word(x, y):
    return sum((2 + (x * 4 + t + y) % 7) << (t * 4) for t in range(4))


def p8_word(x, y):
    return sum((10 + ((x * 2 + t) * 13 + y * 7) % 200) << (t * 8) for t in range(2))


def c16_word(x, y):
    return ((x * 2) & 31) | (((y * 2) & 31) << 5) | (((x + y) & 31) << 10) | (0x8000 if x == y else 0)


def clut4(i):
    return ((i * 3) & 31) | (((i * 5) & 31) << 5) | (((i * 7) & 31) << 10) | (0x8000 if i == 3 else 0)


def clut8(i):
    return (i * 0x0123) & 0x7FFF


def le_bytes(words):
    return b"".join(struct.pack("<H", w) for w in words)


def rgba(colour):
    def widen(v):
        return (v * 255 + 15) // 31
    alpha = 0 if colour == 0 else 255
    return (widen(colour & 31), widen((colour >> 5) & 31), widen((colour >> 10) & 31), alpha)


def texture(mode):
    """(upload width in halfwords, name prefix, palette text, texels as colours by row)."""
    if mode == "C16":
        words = [[c16_word(x, y) for x in range(16)] for y in range(16)]
        texels = [[words[y][x] for x in range(16)] for y in range(16)]
        return 16, words, "", texels
    per, bits, word, clut = (4, 4, p4_word, clut4) if mode == "P4" else (2, 8, p8_word, clut8)
    width = 16 // per
    words = [[word(x, y) for x in range(width)] for y in range(16)]
    indices = [[(words[y][x // per] >> ((x % per) * bits)) & ((1 << bits) - 1) for x in range(16)] for y in range(16)]
    lo = min(min(r) for r in indices)
    hi = max(max(r) for r in indices)
    palette = xxhash.xxh3_64_intdigest(le_bytes([clut(i) for i in range(hi - lo + 1)]))
    texels = [[clut(i) for i in row] for row in indices]
    return width, words, "-%016X" % palette + "|P%d-%d" % (lo, hi), texels


class TextureDumps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-texdump-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, TEXDUMP_EXE], check=True, stdout=subprocess.DEVNULL)
        cls.game = os.path.join(cls.tmp, "game.toml")
        with open(cls.game, "w") as f:
            f.write(game_toml("Corvane texture dumps", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        cls.pack = os.path.join(cls.tmp, "pack")
        os.makedirs(cls.pack)
        with open(os.path.join(cls.pack, "config.yaml"), "w") as f:
            f.write("DumpC16Textures: true\n")
        cls.cwd = os.path.join(cls.tmp, "run")
        os.makedirs(cls.cwd)
        cls.dump_log = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def dumps(self):
        folder = os.path.join(self.pack, "dumps")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def run_program(self, args, until, **extra):
        """Runs until `until()` holds; standard output and error together."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.cwd, "ASAN_OPTIONS": "detect_leaks=0",
               "SDL_AUDIO_DRIVER": "dummy", "PS1_TESSARY_HD_TEXTURE_ROOT": self.pack, **extra}
        log_path = os.path.join(self.cwd, "log.txt")
        with open(log_path, "wb") as log:
            proc = subprocess.Popen([PROGRAM, *args, "--memcard-dir", self.cwd, "--game", self.game],
                                    cwd=self.cwd, env=env, stdout=log, stderr=subprocess.STDOUT)
            deadline = time.time() + 120
            try:
                while time.time() < deadline and proc.poll() is None and not until():
                    time.sleep(0.2)
                time.sleep(0.5)
            finally:
                proc.kill()
                proc.wait()
        with open(log_path, "rb") as f:
            return f.read()

    def dump_textures(self):
        """The headless dump run, once for both tests."""
        if TextureDumps.dump_log is None:
            TextureDumps.dump_log = self.run_program(
                ["--headless"], lambda: len([n for n in self.dumps() if n.endswith(".png")]) >= 3,
                SDL_VIDEO_DRIVER="dummy", PS1_TESSARY_HD_DUMP="1")
        return TextureDumps.dump_log

    def test_one_png_per_texture(self):
        log = self.dump_textures()
        self.assertIn(b"corvane: texture pack '", log, log[-3000:])
        names = self.dumps()
        self.assertFalse([n for n in names if ".partial-" in n], names)
        expected = {}
        for mode in ("P4", "P8", "C16"):
            width, words, palette, texels = texture(mode)
            upload = xxhash.xxh3_64_intdigest(le_bytes([w for row in words for w in row]))
            pal_hash, _, pal_range = palette.partition("|")
            name = "texupload-%s-%016X%s-%dx16-0-0-16x16%s.png" % (
                mode, upload, pal_hash, width, "-" + pal_range if pal_range else "")
            expected[name] = texels
        self.assertEqual(sorted(expected), names, log[-3000:])
        for name, texels in expected.items():
            path = os.path.join(self.pack, "dumps", name)
            check = subprocess.run(["pngcheck", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(check.returncode, 0, check.stdout)
            image = Image.open(path)
            self.assertEqual((image.mode, image.size), ("RGBA", (16, 16)))
            want = [rgba(c) for row in texels for c in row]
            self.assertEqual(list(image.getdata()), want, name)

    def replaced_run(self, name, count):
        """OpenGL under Xvfb with the replacements/ folder as the caller left it; the screenshot's rows."""
        fbdir = os.path.join(self.tmp, "fb")
        os.makedirs(fbdir, exist_ok=True)
        xvfb, display = start_xvfb(fbdir)
        try:
            shot = os.path.join(self.cwd, "screenshots", name)
            log = self.run_program(["--hidden-window"], lambda: os.path.exists(shot), SDL_VIDEO_DRIVER="x11",
                                   DISPLAY=":%d" % display, PS1_TESSARY_HD_REPLACEMENTS="1",
                                   PSX_PRESENT_SHOT=name, PSX_PRESENT_SHOT_FRAME="120")
        finally:
            shutil.rmtree(os.path.join(self.pack, "replacements"), ignore_errors=True)
            xvfb.terminate()
            xvfb.wait(timeout=30)
        self.assertIn(("corvane: texture pack '%s': %d replacements, 0 ambiguous, 0 ignored" % (self.pack, count))
                      .encode(), log)
        self.assertIn(b"corvane: renderer = opengl", log)
        self.assertTrue(os.path.exists(shot), log[-3000:])
        return read_png(shot)[2]

    def test_recoloured_dump_replaces_the_texture_under_opengl(self):
        self.dump_textures()
        c16 = [n for n in self.dumps() if n.startswith("texupload-C16-")]
        self.assertEqual(len(c16), 1, self.dumps())
        replacements = os.path.join(self.pack, "replacements")
        os.makedirs(replacements, exist_ok=True)
        subprocess.run(["convert", os.path.join(self.pack, "dumps", c16[0]), "-scale", "400%", "-fill",
                        "rgb(255,0,255)", "-colorize", "100", os.path.join(replacements, c16[0])], check=True)
        rows = self.replaced_run("duck_gl.png", 1)
        self.assertGreater(count_near(rows, (255, 0, 255), 12), 0)

    def test_two_page_parts_are_composed_over_the_game_texture(self):
        replacements = os.path.join(self.pack, "replacements")
        os.makedirs(replacements, exist_ok=True)
        words = [[c16_word(x, y) for x in range(16)] for y in range(16)]

        def part(x, y, w, h, colour):
            region = le_bytes([words[row][col] for row in range(y, y + h) for col in range(x, x + w)])
            name = "texpage-C16-%016X-256x256-%d-%d-%dx%d.png" % (xxhash.xxh3_64_intdigest(region), x, y, w, h)
            subprocess.run(["convert", "-size", "%dx%d" % (w * 4, h * 4), "xc:rgb%s" % (colour,),
                            os.path.join(replacements, name)], check=True)

        part(0, 0, 8, 16, (255, 0, 0))
        part(8, 8, 8, 8, (0, 0, 255))
        rows = self.replaced_run("duck_parts.png", 2)
        self.assertGreater(count_near(rows, (255, 0, 0), 12), 0)
        self.assertGreater(count_near(rows, (0, 0, 255), 12), 0)
        # The top-right quarter keeps the game's texels: colour (x * 2, y * 2, x + y) for x 8..15, y 0..7.
        widen = lambda v: (v * 255 + 15) // 31  # noqa: E731
        self.assertGreater(count_near(rows, (widen(30), widen(0), widen(15)), 6), 0)


if __name__ == "__main__":
    unittest.main()
