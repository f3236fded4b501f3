#!/usr/bin/env python3
"""The program binary boots a disc made here with xorriso whose executable is
our C-library program (tests/fixtures/clib/): it prints through the BIOS's
formatted-print core (every conversion of the shipped table, with flags,
width and precision), converts texts with strtol, sorts with qsort and moves
and compares bytes with memcpy, memmove, memset and memcmp, all reached
through the kernel's call tables (the core at its ROM entry). Its console
lines equal what this test computes on the host.

    clib_program_test.py PROGRAM CLIB_EXE
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "biosdrv"))
import make_drv_disc  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
CLIB_EXE = os.path.abspath(sys.argv.pop(1))


def strtol(text, base):
    """The ROM's conversion: letters count from 'k'/'K' = 0, so 'a'-'j' are
    -10 to -1; overflow when the new value is below the old one or reaches
    0x7FFFFFFF. Returns (value, end offset)."""
    data = text.encode() + b"\0"
    auto, value, minus, started, zero = base == 0, 0, False, False, False
    if auto:
        base = 10
    i = 0
    while True:
        c = data[i]
        i += 1
        if c == 0:
            break
        if c == 0x20 or 9 <= c <= 13:
            if started:
                break
            continue
        if c in b"+-":
            if started:
                break
            minus, started = minus or c == ord("-"), True
            continue
        if c == ord("0") and value == 0 and not zero and auto:
            base, zero, started = 8, True, True
            continue
        if c == ord("x") and value == 0 and zero and auto:
            base, auto = 16, False
            continue
        if ord("0") <= c <= ord("9"):
            d = c - ord("0")
        elif ord("a") <= c <= ord("z"):
            d = c - 0x6B
        elif ord("A") <= c <= ord("Z"):
            d = c - 0x4B
        else:
            break
        if d >= base:
            break
        new = (value * base + d) & 0xFFFFFFFF
        if new < value or new >= 0x7FFFFFFF:
            r = 0x7FFFFFFF + (1 if minus else 0)
            return (r - (1 << 32) if r >= 1 << 31 else r), i
        value, started = new, True
    r = (-value if minus else value) & 0xFFFFFFFF
    return (r - (1 << 32) if r >= 1 << 31 else r), i


TEXTS = [("  -42", 10), ("+7", 10), ("0x1f", 0), ("017", 0), ("zz", 36), ("123abc", 10), ("-2147483646", 10),
         ("99999999999", 10)]


def expected():
    fmt = "fmt: %d %i %u %x %X %o %c %s %%\n" % (-123, 45, 4000000000, 0xBEEF, 0xBEEF, 8, "Q", "str")
    # C's "%#o" is Python's "0%o".
    flags = "flags: |%5d|%-5d|%05d|%+d|% d|%#x|0%o|%.3s|%8s|%-8s|%.4d|%3c|\n" % (
        42, 42, -42, 7, 7, 255, 8, "abcdef", "right", "left", 5, "z")
    lines = [fmt.rstrip("\n"), "count: %d" % len(fmt), flags.rstrip("\n"), "count: %d" % len(flags),
             "pointer: %8s" % "0x1234"]
    for text, base in TEXTS:
        lines.append("strtol: %d %d" % strtol(text, base))
    values = sorted([5, -3, 17, 0, 9, 9, -20, 100, 4, 2, 8, 1])
    lines.append("qsort: " + " ".join(str(v) for v in values))
    buf = bytearray(24)
    buf[0:10] = b"x" * 10
    buf[2:7] = b"hello"
    lines.append("bytes: " + buf.split(b"\0")[0].decode())
    buf[1:9] = bytes(buf[0:8])
    lines.append("moved: " + buf.split(b"\0")[0].decode())
    lines += ["compare: -1 1 0", "done"]
    return lines


class CLibProgram(unittest.TestCase):
    maxDiff = None

    def test_output_matches_the_host(self):
        with tempfile.TemporaryDirectory() as folder:
            disc, _ = make_drv_disc.make_disc(folder, CLIB_EXE)
            game = os.path.join(folder, "game.toml")
            with open(game, "w") as f:
                f.write(game_toml("clib program", "DRV.EXE", [disc]))
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder}
            r = subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=folder,
                               env=env, timeout=300)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
            start = next((i for i, l in enumerate(tty) if l.startswith("fmt: ")), None)
            self.assertIsNotNone(start, "\n".join(tty[-20:]))
            got = tty[start:start + len(expected())]
            self.assertEqual(got, expected())


if __name__ == "__main__":
    unittest.main()
