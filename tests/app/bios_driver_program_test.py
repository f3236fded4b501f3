#!/usr/bin/env python3
"""The program binary boots a disc made here with xorriso whose executable is
our driver program (tests/fixtures/biosdrv/): the program starts the drive
through the kernel's compiled CD-ROM driver (A0:95h) and reads sectors in
every read mode (A0:78h set location, A0:7Eh read start: 0x200, 0x246 and
0x249 words per sector, and the 0x1B read) through the real emulated drive
and DMA; the sums it prints for each sector equal the sums of the disc
image's own bytes. The disc is the xorriso image's sectors as raw MODE2
form 1 sectors (BIN/CUE), so that whole-sector modes have whole sectors.

    bios_driver_program_test.py PROGRAM DRIVER_EXE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from make_disc import raw_sector  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
DRIVER_EXE = os.path.abspath(sys.argv.pop(1))

SECTOR = 2048
FIRST_LBA, SECTORS = 16, 3
MODES = (0x80, 0xB0, 0xA0, 0x180)


def fnv(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def make_disc(folder):
    staging = os.path.join(folder, "staging")
    os.makedirs(staging)
    with open(DRIVER_EXE, "rb") as f:
        program = f.read()
    files = {
        "SYSTEM.CNF": b"BOOT = cdrom:\\DRV.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n",
        "DRV.EXE": program,
        "DATA.BIN": bytes((i * 7 + i // 251) & 0xFF for i in range(8 * SECTOR)),
    }
    for name, data in files.items():
        with open(os.path.join(staging, name), "wb") as f:
            f.write(data)
    iso = os.path.join(folder, "drv.iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "DRV TEST", "-o", iso, staging],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(staging)
    with open(iso, "rb") as f:
        image = f.read()
    image += bytes(-len(image) % SECTOR)
    with open(os.path.join(folder, "drv.bin"), "wb") as f:
        for i in range(0, len(image), SECTOR):
            f.write(raw_sector(i // SECTOR, image[i:i + SECTOR]))
    cue = os.path.join(folder, "drv.cue")
    with open(cue, "w") as f:
        f.write("FILE \"drv.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n")
    return cue, image


def run_program(folder, disc):
    game = os.path.join(folder, "game.toml")
    with open(game, "w") as f:
        f.write("[game]\nname = \"driver program\"\nid = \"\"\nexe = \"DRV.EXE\"\nload_address = \"80010000\"\n"
                "text_size = \"800\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
                f"discs = [\"{disc}\"]\n\n[recompiler]\nseeds = \"seeds.txt\"\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder}
    r = subprocess.run([PROGRAM, "--headless", "--game", game], capture_output=True, text=True, cwd=folder,
                       env=env, timeout=300)
    tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
    return r, tty


class DriverProgram(unittest.TestCase):
    def test_sectors_read_through_the_driver_equal_the_disc(self):
        with tempfile.TemporaryDirectory() as folder:
            disc, image = make_disc(folder)
            r, tty = run_program(folder, disc)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("cd: started", tty)
            self.assertIn("cd: done", tty, "\n".join(tty[-20:]))
            # Get status answered through the pointer it was given.
            self.assertTrue(any(l.startswith("cd: status ") for l in tty), tty)
            want = []
            for mode in MODES:
                for k in range(SECTORS):
                    lba = FIRST_LBA + k
                    data = image[lba * SECTOR:(lba + 1) * SECTOR]
                    want.append(f"cd: mode {mode:03x} lba {lba:04x} sum {fnv(data):08x}")
            got = [l for l in tty if l.startswith("cd: mode ")]
            self.assertEqual(got, want)


if __name__ == "__main__":
    unittest.main()
