#!/usr/bin/env python3
"""The program binary boots a disc made here with xorriso whose executable is
our driver program (tests/fixtures/biosdrv/): the program starts the drive
through the kernel's compiled CD-ROM driver (A0:95h) and reads sectors in
every read mode (A0:78h set location, A0:7Eh read start: 0x200, 0x246 and
0x249 words per sector, and the 0x1B read) through the real emulated drive
and DMA; the sums it prints for each sector equal the sums of the disc
image's own bytes. The disc is the xorriso image's sectors as raw MODE2
form 1 sectors (BIN/CUE), so that whole-sector modes have whole sectors.
The same program then starts the pad service (B0:12h, B0:13h) and reads the
pad buffers every VBlank through the compiled VBlank service and pad
exchange. The program binary has no way to press buttons yet; the presses
are tested in process (tests/runtime/bios/drv_program_test.cpp).

    bios_driver_program_test.py PROGRAM DRIVER_EXE
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "biosdrv"))
import make_drv_disc  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
DRIVER_EXE = os.path.abspath(sys.argv.pop(1))

SECTOR = 2048
FIRST_LBA, SECTORS = 16, 3
MODES = (0x80, 0xB0, 0xA0, 0x180)
PAD_STEPS = 6


def fnv(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def make_disc(folder):
    return make_drv_disc.make_disc(folder, DRIVER_EXE)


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
            # The pad service: port 0's pad answers every VBlank (status 0,
            # its identification, no button pressed); port 1 has none.
            pads = [l for l in tty if l.startswith("pad: ") and l != "pad: done"]
            self.assertEqual(len(pads), PAD_STEPS, tty)
            for i, line in enumerate(pads):
                self.assertRegex(line, f"^pad: {i:02x} 00(41|73) ffff ff$")
            self.assertEqual(tty[-1], "pad: done")


if __name__ == "__main__":
    unittest.main()
