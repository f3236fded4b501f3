#!/usr/bin/env python3
"""Tests of tools/shell_tune.py (the intro shell's tune, its ADPCM encoder
and the player's tables) and of its use by tools/bios_image.py."""

import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, TOOLS)
import shell_tune  # noqa: E402

FILTERS = [(0, 0), (60, 0), (115, -52), (98, -55), (122, -60)]


def decode(adpcm):
    """The SPU's ADPCM decoding, written from the format's description."""
    out, old, older = [], 0, 0
    for b in range(0, len(adpcm), 16):
        shift, f = adpcm[b] & 15, adpcm[b] >> 4
        f0, f1 = FILTERS[f]
        for i in range(28):
            n = (adpcm[b + 2 + i // 2] >> (4 * (i & 1))) & 15
            n = n - 16 if n >= 8 else n
            s = max(-32768, min(32767, ((n << 12) >> shift) + ((old * f0 + older * f1 + 32) >> 6)))
            out.append(s)
            older, old = old, s
    return out


TUNE = {
    "name": "t", "channels": 2, "orders": [0, 1, 0],
    "sample": [{"name": "a", "wave": "sine", "blocks": 2, "cycles": 2, "loop": True, "volume": 40},
               {"name": "b", "wave": "noise", "blocks": 3, "loop": False, "volume": 64}],
    "pattern": [{"rows": ["0 0 C-2 1 C20", "5 1 A#3 2 000"]}, {"rows": ["63 1 C-1 1 F03"]}],
}


class Tune(unittest.TestCase):
    def test_adpcm_round_trip_and_flags(self):
        pcm = [int(20000 * math.sin(2 * math.pi * i / 56)) for i in range(56 * 4)]
        for loop, flags in ((True, [4, 0, 0, 0, 0, 0, 0, 3]), (False, [0, 0, 0, 0, 0, 0, 0, 1])):
            data = shell_tune.encode_adpcm(pcm, loop)
            self.assertEqual(len(data), 16 * len(pcm) // 28)
            self.assertEqual([data[16 * b + 1] for b in range(len(data) // 16)], flags)
            err = math.sqrt(sum((a - b) ** 2 for a, b in zip(decode(data), pcm)) / len(pcm))
            self.assertLess(err, 200)

    def test_module_layout(self):
        m = shell_tune.build_module(TUNE)
        self.assertEqual(m[1080:1084], b"HIT2")
        self.assertEqual(m[950], 3)
        self.assertEqual(list(m[952:955]), [0, 1, 0])
        lengths = [struct.unpack(">H", m[20 + 30 * i + 22:20 + 30 * i + 24])[0] for i in range(31)]
        self.assertEqual(lengths[:3], [32, 48, 0])
        self.assertEqual([m[20 + 25], m[50 + 25]], [40, 64])
        # Row 0, channel 0: sample 1, period 428, effect C20.
        self.assertEqual(m[1084:1088], bytes([0x01, 0xAC, 0x1C, 0x20]))
        # Row 5, channel 1: sample 2, A#3 = period 120.
        self.assertEqual(m[1084 + 4 * (5 * 2 + 1):][:4], bytes([0x00, 120, 0x20, 0x00]))
        self.assertEqual(len(m), 1084 + 2 * 512 + 32 + 48)

    def test_refused_tunes(self):
        def bad(**change):
            t = dict(TUNE)
            t.update(change)
            with self.assertRaises(shell_tune.TuneError):
                shell_tune.build_module(t)
        bad(pattern=[{"rows": ["0 0 C-2 1 E90"]}, TUNE["pattern"][1]])   # the player's divide-by-zero trap
        bad(pattern=[{"rows": ["0 0 --- 0 308"]}, TUNE["pattern"][1]])   # portamento without a note
        bad(pattern=[{"rows": ["0 0 B-3 1 000"]}, TUNE["pattern"][1]])   # past the notes the player finds
        bad(pattern=[{"rows": ["64 0 C-2 1 000"]}, TUNE["pattern"][1]])  # row out of range
        bad(orders=[0, 2])                                               # a missing pattern
        bad(orders=[0, 0])                                               # pattern 1 never counted
        bad(channels=10)
        bad(sample=[{"wave": "organ"}])

    def test_tables(self):
        row0 = shell_tune.period_table()[0]
        self.assertEqual((row0[0], row0[12], row0[24], row0[35]), (856, 428, 214, 113))
        self.assertEqual(len(shell_tune.period_table()), 16)
        self.assertEqual(shell_tune.vibrato_table()[:8], [0, 24, 49, 74, 97, 120, 141, 161])
        self.assertEqual(shell_tune.vibrato_table()[16], 255)

    def test_image_tool_reports_a_bad_tune_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "tune.toml"), "w") as f:
                f.write('channels = 2\norders = [0]\n[[pattern]]\nrows = ["0 0 C-2 1 E90"]\n')
            layout = os.path.join(d, "layout.toml")
            with open(layout, "w") as f:
                f.write('[image]\nsize = 0x4000\nkernel_rom = 0x800\nkernel_ram = [0x500, 0x700]\n'
                        '[[item]]\nname = "tune"\nrom = 0x1000\nmodule = "tune.toml"\n')
            out = os.path.join(d, "rom.bin")
            r = subprocess.run([sys.executable, os.path.join(TOOLS, "bios_image.py"), layout, "--out", out],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 1)
            self.assertIn("tune 'tune.toml'", r.stderr)
            self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
