#!/usr/bin/env python3
"""The program binary boots a disc made here with xorriso whose executable is
our file program (tests/fixtures/fileprog/): it opens, reads, seeks and
closes disc files and lists a directory with firstfile/nextfile through the
kernel's file calls (the compiled file layer, CD-ROM device and drive layer
on the RAM kernel's CD-ROM driver and the real drive), and prints through
printf, strtol, qsort, memset and memcpy through the kernel's tables. Its
console lines equal what this test computes on the host from the disc.

    file_program_test.py PROGRAM FILE_EXE
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from make_disc import raw_sector  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
FILE_EXE = os.path.abspath(sys.argv.pop(1))

SECTOR = 2048
SYSTEM_CNF = b"BOOT = cdrom:\\FILE.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n"
DATA = bytes((i * 7 + i // 251) & 0xFF for i in range(5000))
DIR_FILES = {"A.TXT": b"alpha", "B.TXT": b"hello, disc", "C.BIN": bytes(range(256)) * 11 + bytes(184)}


def make_disc(folder):
    """Writes file.bin/file.cue; returns the image's 2048-byte sectors."""
    staging = os.path.join(folder, "staging")
    os.makedirs(os.path.join(staging, "DIR"))
    with open(FILE_EXE, "rb") as f:
        files = {"SYSTEM.CNF": SYSTEM_CNF, "FILE.EXE": f.read(), "DATA.BIN": DATA}
    files.update({os.path.join("DIR", k): v for k, v in DIR_FILES.items()})
    for name, data in files.items():
        with open(os.path.join(staging, name), "wb") as f:
            f.write(data)
    iso = os.path.join(folder, "file.iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "--norock", "-V", "FILE TEST",
                    "-o", iso, staging], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(staging)
    with open(iso, "rb") as f:
        image = f.read()
    image += bytes(-len(image) % SECTOR)
    with open(os.path.join(folder, "file.bin"), "wb") as f:
        for i in range(0, len(image), SECTOR):
            f.write(raw_sector(i // SECTOR, image[i:i + SECTOR]))
    cue = os.path.join(folder, "file.cue")
    with open(cue, "w") as f:
        f.write("FILE \"file.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n")
    return cue, image


def records(image, lba, size):
    """The directory records of the extent (identifier, extent, size)."""
    data = image[lba * SECTOR:lba * SECTOR + size]
    out, at = [], 0
    while at < len(data):
        n = data[at]
        if n == 0:
            at = (at // SECTOR + 1) * SECTOR
            continue
        ext, length = struct.unpack_from("<I", data, at + 2)[0], struct.unpack_from("<I", data, at + 10)[0]
        ident = data[at + 33:at + 33 + data[at + 32]]
        out.append((ident, ext, length))
        at += n
    return out


def digest(data):
    s = 0
    for b in data:
        s = (s * 31 + b) & 0xFFFFFFFF
    return s


def expected(image):
    root = image[16 * SECTOR + 156:16 * SECTOR + 156 + 34]
    root_lba, root_size = struct.unpack_from("<I", root, 2)[0], struct.unpack_from("<I", root, 10)[0]
    d = next(r for r in records(image, root_lba, root_size) if r[0] == b"DIR")
    listing = records(image, d[1], d[2])[1:]  # the directory's own record is never listed
    lines = ["open: 2",
             "read: 2048 %08x %02x %02x" % (digest(DATA[:2048]), DATA[0], DATA[2047]),
             "seek: 4096",
             "tail: %d %08x" % (len(DATA) - 4096, digest(DATA[4096:])),
             "past end: -1 22",
             "close: 2",
             "missing: -1 2",
             "text: %d %s" % (len(DIR_FILES["B.TXT"]), DIR_FILES["B.TXT"].decode())]
    for ident, _, size in listing:
        lines.append("entry: %s %d" % ("<parent>" if ident == b"\x01" else ident.decode(), size))
    lines.append("end of listing")
    lines.append("fmt: %d %i %u %x %X %o %c %s %% %5d|%-5d|%05d" % (-123, 45, 4000000000, 0xBEEF, 0xBEEF, 8, "Q",
                                                                   "str", 42, 42, -42))
    lines.append("strtol: -1234 8")
    lines.append("qsort: " + " ".join(str(v) for v in sorted([7, -2, 30, 0, 7, 11, -40, 5])))
    lines += ["copy: memcpy ok", "done"]
    return lines


class FileProgram(unittest.TestCase):
    maxDiff = None

    def test_output_matches_the_host(self):
        with tempfile.TemporaryDirectory() as folder:
            disc, image = make_disc(folder)
            game = os.path.join(folder, "game.toml")
            with open(game, "w") as f:
                f.write(game_toml("file program", "FILE.EXE", [disc]))
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder}
            r = subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=folder,
                               env=env, timeout=300)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
            want = expected(image)
            self.assertIn("entry: B.TXT;1 11", want)
            start = next((i for i, l in enumerate(tty) if l.startswith("open: ")), None)
            self.assertIsNotNone(start, "\n".join(tty[-20:]))
            self.assertEqual(tty[start:start + len(want)], want)


if __name__ == "__main__":
    unittest.main()
