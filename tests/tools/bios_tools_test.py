#!/usr/bin/env python3
"""Tests of tools/bios_image.py and tools/gen_bios_dispatch.py, run as the
build runs them, in a child process."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
IMAGE = os.path.join(TOOLS, "bios_image.py")
GEN = os.path.join(TOOLS, "gen_bios_dispatch.py")
TRAP = 0x0000FFCD

LAYOUT_HEAD = "[image]\nsize = 0x1000\nkernel_rom = 0x800\nkernel_ram = [0x500, 0x700]\n"


def run(script, args):
    return subprocess.run([sys.executable, script] + args, capture_output=True, text=True)


class BiosImage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def build(self, items):
        layout = os.path.join(self.dir, "layout.toml")
        with open(layout, "w") as f:
            f.write(LAYOUT_HEAD + items)
        out = os.path.join(self.dir, "rom.bin")
        rec = os.path.join(self.dir, "rec.cpp")
        return run(IMAGE, [layout, "--out", out, "--record", rec]), out, rec

    def test_places_items_and_traps_everything_else(self):
        r, out, rec = self.build('[[item]]\nram = 0x504\nwords = [0x11223344]\n'
                                 '[[item]]\nrom = 0x10\ntext = "OK"\n'
                                 '[[item]]\nrom = 0x20\nhalves = [0xBEEF]\n')
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 0x1000)
        self.assertEqual(struct.unpack_from("<I", data, 0x804)[0], 0x11223344)  # 0x800 + (0x504 - 0x500)
        self.assertEqual(data[0x10:0x13], b"OK\0")
        self.assertEqual(data[0x20:0x22], b"\xEF\xBE")
        self.assertEqual(struct.unpack_from("<I", data, 0x800)[0], TRAP)
        self.assertEqual(struct.unpack_from("<I", data, 0xFFC)[0], TRAP)
        with open(rec) as f:
            text = f.read()
        self.assertIn(f"k_vidavivo_image_crc32 = 0x{zlib.crc32(data) & 0xFFFFFFFF:08X}u", text)
        self.assertIn("k_vidavivo_image_size = 0x1000u", text)
        wordsum = sum(w for (w,) in struct.iter_unpack("<I", data)) & 0xFFFFFFFF
        self.assertIn(f"k_vidavivo_image_wordsum = 0x{wordsum:08X}u", text)

    def test_later_layout_files_add_items(self):
        extra = os.path.join(self.dir, "extra.toml")
        with open(extra, "w") as f:
            f.write('[[item]]\nname = "x"\nrom = 0x40\nwords = [7]\n')
        layout = os.path.join(self.dir, "layout.toml")
        with open(layout, "w") as f:
            f.write(LAYOUT_HEAD + '[[item]]\nrom = 0x40\nwords = [1]\n')
        out = os.path.join(self.dir, "rom.bin")
        r = run(IMAGE, [layout, extra, "--out", out])
        self.assertEqual(r.returncode, 1)
        self.assertIn("extra.toml: x", r.stderr)  # the overlap names the file
        with open(extra, "w") as f:
            f.write('[image]\nsize = 4\n')
        r = run(IMAGE, [layout, extra, "--out", out])
        self.assertEqual(r.returncode, 1)
        self.assertIn("only [[item]] tables", r.stderr)

    def test_refuses_bad_items_and_reports_all(self):
        cases = [
            ('[[item]]\nram = 0x6FC\nwords = [1, 2]\n', "outside the RAM-kernel window"),
            ('[[item]]\nrom = 0xFFE\nwords = [1]\n', "outside the image"),
            ('[[item]]\nrom = 0x0\nwords = [1, 2]\n[[item]]\nrom = 0x4\nbytes = [1]\n', "overlaps"),
            ('[[item]]\nrom = 0x0\nwords = [1]\ncolour = 1\n', "unknown key 'colour'"),
            ('[[item]]\nrom = 0x0\nwords = [0x100000000]\n', "out of range"),
            ('[[item]]\nrom = 0x0\nram = 0x500\nwords = [1]\n', "exactly one of ram, rom"),
        ]
        for items, message in cases:
            with self.subTest(message=message):
                r, out, _ = self.build(items)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(out))


UNIT = 'unit = "k"\nsource = "k.cpp"\nheader = "k_rows.h"\n'


class GenBiosDispatch(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def gen(self, body):
        m = os.path.join(self.dir, "k.toml")
        with open(m, "w") as f:
            f.write(UNIT + body)
        cpp = os.path.join(self.dir, "t.cpp")
        if os.path.exists(cpp):
            os.remove(cpp)
        return run(GEN, ["--cpp", cpp, m]), cpp, os.path.join(self.dir, "k_rows.h")

    def test_rows_continuations_and_kernel_bodies(self):
        r, cpp, hdr = self.gen(
            '[[function]]\nname = "VidaVIVO_func_000027AC"\nentry = 0x27AC\nrange = [0x27AC, 0x1C0]\n'
            'given = [0x27E4]\nchosen = [0x2830]\n'
            '[[function]]\nname = "VidaVIVO_func_1FC06000"\nentry = 0x1FC06000\nrange = [0x1FC06000, 0x20]\n'
            'given = [0x1FC06010]\n'
            '[[unknown]]\nkey = 0x46A0\n')
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(cpp) as f, open(hdr) as g:
            src, h = f.read(), g.read()
        # A RAM-kernel resume point resumes at its ROM storage address.
        self.assertIn("void VidaVIVO_func_000027AC_cont_BFC207B8(CPUState* cpu) "
                      "{ cpu->pc = 0xBFC207B8u; VidaVIVO_func_000027AC(cpu); }", src)
        self.assertIn("VidaVIVO_func_1FC06000_cont_BFC06010", src)
        self.assertIn("constexpr u32 PSX_ENTRY_VidaVIVO_func_000027AC = 0x000027ACu;", h)
        self.assertIn("#define PSX_RESUME_VidaVIVO_func_000027AC" +
                      "(X) X(0xBFC207B8) X(0xBFC20804)", h)
        # The entry key the function records on entry (PSX_BIOS_FN_BEGIN).
        self.assertIn("constexpr u32 PSX_ENTRY_VidaVIVO_func_1FC06000 = 0x1FC06000u;", h)
        self.assertIn("psx_unknown_dispatch(cpu, 0xBFC22674u, 0x000046A0u)", src)
        rows = [l.strip() for l in src.splitlines() if l.strip().startswith("{0x") and "&" in l]
        keys = [int(l[1:11], 16) for l in rows]
        self.assertEqual(keys, sorted(keys))
        self.assertEqual(len(keys), 6)
        # The widest gap between rows, which the lookup answers without a walk.
        self.assertIn("VidaVIVO_psx_dispatch_gap_lo = 0x000046A0u;", src)
        self.assertIn("VidaVIVO_psx_dispatch_gap_hi = 0x1FC06000u;", src)
        self.assertIn("{0x000027E4u, 0x000027ACu, 0x0000296Cu},", src)
        self.assertIn("{0x000046A0u, 0x000046A0u, 0x000046A4u},", src)
        self.assertIn("VidaVIVO_psx_bios_kernel_body_count = 4u", src)
        self.assertIn("VidaVIVO_psx_bios_kernel_patch_range_count = 3u", src)

    def test_refuses_bad_manifests_with_every_error(self):
        fn = '[[function]]\nname = "{n}"\nentry = {e}\nrange = [{s}, {l}]\n{x}'
        cases = [
            (fn.format(n="VidaVIVO_func_00000600", e="0x604", s="0x600", l="0x10", x=""), "name must be"),
            (fn.format(n="VidaVIVO_func_00004000", e="0x4000", s="0x4000", l="0x4100", x=""), "[start, length]"),
            (fn.format(n="VidaVIVO_func_000027AC", e="0x27AC", s="0x27AC", l="0x40", x="given = [0x27B4]\n"),
             "inside a kernel patch range"),
            (fn.format(n="VidaVIVO_func_00000600", e="0x600", s="0x600", l="0x10", x="given = [0x610]\n"),
             "not a word inside"),
            (fn.format(n="VidaVIVO_func_00000600", e="0x600", s="0x600", l="0x10", x="") +
             fn.format(n="VidaVIVO_func_00000608", e="0x608", s="0x608", l="0x10", x=""), "overlap"),
        ]
        for body, message in cases:
            with self.subTest(message=message):
                r, cpp, _ = self.gen(body)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(cpp))
        # Every error of one run is reported.
        r, _, _ = self.gen(cases[0][0].replace("0x600", "0x700").replace("00000600", "00000700") + cases[3][0])
        self.assertEqual(r.returncode, 1)
        self.assertIn("name must be", r.stderr)
        self.assertIn("not a word inside", r.stderr)


if __name__ == "__main__":
    unittest.main()
