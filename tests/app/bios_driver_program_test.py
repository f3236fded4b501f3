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
are tested in process (tests/runtime/bios/drv_program_test.cpp). Last, it
checks, writes and reads card frames on port 0 through the compiled card
protocols and the real memory card, and the card's image file afterwards
equals the image the test started with, with the written frames in place.

    bios_driver_program_test.py PROGRAM DRIVER_EXE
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


CARD_FRAMES = (0x3F0, 0x3F1, 0x005)


def frame_data(frame):
    return bytes((frame * 3 + i * 5) & 0xFF for i in range(128))


def run_program(folder, disc):
    game = os.path.join(folder, "game.toml")
    with open(game, "w") as f:
        f.write(game_toml("driver program", "DRV.EXE", [disc]))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder}
    cards = os.path.join(folder, "cards")
    r = subprocess.run([PROGRAM, "--headless", "--game", game, "--memcard-dir", cards], capture_output=True,
                       text=True, cwd=folder, env=env, timeout=300)
    tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
    return r, tty


class DriverProgram(unittest.TestCase):
    def test_sectors_read_through_the_driver_equal_the_disc(self):
        with tempfile.TemporaryDirectory() as folder:
            disc, image = make_disc(folder)
            os.makedirs(os.path.join(folder, "cards"))
            card = bytearray((i * 13 + i // 128) & 0xFF for i in range(128 * 1024))
            card_file = os.path.join(folder, "cards", "card1.mcd")
            with open(card_file, "wb") as f:
                f.write(card)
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
            self.assertIn("pad: done", tty)
            # The card: new at the first check; a write that skips the flags
            # clears that; frame 0x400 ends as an error (request byte 0x21).
            want = ["card: check 000 event 2000 byte 01", "card: write 3f0 event 0004 byte 01",
                    "card: check 000 event 0004 byte 01", "card: write 3f1 event 0004 byte 01",
                    "card: write 005 event 0004 byte 01", "card: write 400 event 8000 byte 21"]
            for frame in CARD_FRAMES:
                want += [f"card: read {frame:03x} event 0004 byte 01",
                         f"card: frame {frame:03x} sum {fnv(frame_data(frame)):08x}"]
            want.append("card: done")
            self.assertEqual([l for l in tty if l.startswith("card: ")], want)
            for frame in CARD_FRAMES:
                card[frame * 128:(frame + 1) * 128] = frame_data(frame)
            with open(card_file, "rb") as f:
                self.assertTrue(f.read() == bytes(card), "the card image differs from the expected one")


if __name__ == "__main__":
    unittest.main()
