#!/usr/bin/env python3
"""The program binary boots a disc made here with xorriso whose executable is
our card file program (tests/fixtures/cardfs/): it formats the card in port
0, creates, writes, closes, reopens and reads files, lists the directory,
renames and deletes, all through the kernel's file calls on "bu00:", which
reach the compiled memory-card file system. The program runs twice with the
card image file kept between the runs; after each run the file equals the
image this test computes from the card format, and a third run on the card
file made read-only changes nothing in it.

    card_files_program_test.py PROGRAM CARD_EXE
"""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "biosdrv"))
import make_drv_disc  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
CARD_EXE = os.path.abspath(sys.argv.pop(1))

FRAME = 128
FRAMES = 1024
BLOCK = 8192


def fnv(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def file_bytes(f, n):
    return bytes((f * 29 + i * 7 + i // 128) & 0xFF for i in range(n))


def with_checksum(frame):
    frame = bytearray(frame[:127])
    x = 0
    for b in frame:
        x ^= b
    return bytes(frame) + bytes([x])


def entry(state, size, link, name):
    raw = name.encode()
    return (state.to_bytes(4, "little") + (size & 0xFFFFFFFF).to_bytes(4, "little") +
            (link & 0xFFFF).to_bytes(2, "little") + raw + bytes(20 - len(raw)) + bytes(2))


def directory_frame(e):
    # Bytes 32-126 are the port buffer's: the header frame the refresh read.
    return with_checksum(e + bytes(127 - len(e)))


def put(card, frame, data):
    card[frame * FRAME:frame * FRAME + len(data)] = data


def formatted(card):
    put(card, 0, with_checksum(b"MC" + bytes(125)))
    free = entry(0xA0, 0, -1, "")
    for k in range(1, 16):
        put(card, k, directory_frame(free))
    # The list frames: slot -1 over the last directory frame's bytes 4-126.
    last = directory_frame(free)
    for j in range(16, 36):
        put(card, j, with_checksum(b"\xff\xff\xff\xff" + last[4:127]))


def after_first_run(card):
    formatted(card)
    put(card, 1, directory_frame(entry(0x51, BLOCK, -1, "OLD")))
    put(card, 2, directory_frame(entry(0x51, 2 * BLOCK, 2, "SAVE1")))
    put(card, 3, directory_frame(entry(0x53, 0, -1, "")))
    put(card, 64, file_bytes(1, BLOCK))
    put(card, 128, file_bytes(2, 2 * BLOCK))


def after_second_run(card):
    # The directory load of the new card copies the header frame to frame 63.
    put(card, 63, card[0:FRAME])
    put(card, 1, directory_frame(entry(0xA1, BLOCK, -1, "OLD")))
    put(card, 2, directory_frame(entry(0x51, 2 * BLOCK, 2, "SAVE2")))


def run_program(folder, disc):
    game = os.path.join(folder, "game.toml")
    with open(game, "w") as f:
        f.write(game_toml("card program", "DRV.EXE", [disc]))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder}
    cards = os.path.join(folder, "cards")
    r = subprocess.run([PROGRAM, "--headless", "--game", game, "--memcard-dir", cards], capture_output=True,
                       text=True, cwd=folder, env=env, timeout=600)
    tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: cardfs: ")]
    return r, tty


def results(tty, what):
    # The result, without the layer's error word (left from the last failure).
    return [l.split()[2] for l in tty if l.startswith(f"cardfs: {what} ")]


class CardFiles(unittest.TestCase):
    def test_files_on_the_card_over_two_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            disc, _ = make_drv_disc.make_disc(folder, CARD_EXE)
            os.makedirs(os.path.join(folder, "cards"))
            card = bytearray((i * 13 + i // 128) & 0xFF for i in range(FRAME * FRAMES))
            card_file = os.path.join(folder, "cards", "card1.mcd")
            with open(card_file, "wb") as f:
                f.write(card)

            r, tty = run_program(folder, disc)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("cardfs: first run", tty, "\n".join(tty))
            self.assertIn("cardfs: done", tty, "\n".join(tty))
            self.assertEqual(results(tty, "format"), ["00000001"])
            self.assertEqual(results(tty, "write"), ["00002000", "00004000"])
            self.assertEqual(results(tty, "read"), ["00004000"])
            self.assertEqual(results(tty, "sum"), [f"{fnv(file_bytes(2, 2 * BLOCK)):08x}"])
            lists = [l for l in tty if l.startswith("cardfs: entry") or l == "cardfs: end of list"]
            self.assertEqual(lists, ["cardfs: end of list", "cardfs: entry OLD 00002000 50 040",
                                     "cardfs: entry SAVE1 00004000 50 080", "cardfs: end of list"])
            after_first_run(card)
            with open(card_file, "rb") as f:
                self.assertTrue(f.read() == bytes(card), "the card after the first run differs")

            r, tty = run_program(folder, disc)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("cardfs: next run", tty, "\n".join(tty))
            self.assertEqual(results(tty, "sum"), [f"{fnv(file_bytes(2, 2 * BLOCK)):08x}"])
            self.assertEqual(results(tty, "rename"), ["00000001"])
            self.assertEqual(results(tty, "delete"), ["00000001"])
            lists = [l for l in tty if l.startswith("cardfs: entry") or l == "cardfs: end of list"]
            self.assertEqual(lists, ["cardfs: entry OLD 00002000 50 040", "cardfs: entry SAVE1 00004000 50 080",
                                     "cardfs: end of list", "cardfs: entry SAVE2 00004000 50 080",
                                     "cardfs: end of list"])
            after_second_run(card)
            with open(card_file, "rb") as f:
                self.assertTrue(f.read() == bytes(card), "the card after the second run differs")

            # A read-only card file: the format's first frame fails, the
            # format reports it and reads the directory back, the creates
            # fail, the file is kept and its file is still listed.
            os.chmod(card_file, stat.S_IRUSR)
            r, tty = run_program(folder, disc)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("cardfs: first run", tty, "\n".join(tty))
            self.assertIn("cardfs: format 00000000 error 10", tty)
            self.assertEqual(results(tty, "write"), [])
            lists = [l for l in tty if l.startswith("cardfs: entry") or l == "cardfs: end of list"]
            self.assertEqual(lists, ["cardfs: entry SAVE2 00004000 50 080", "cardfs: end of list"] * 2)
            with open(card_file, "rb") as f:
                self.assertTrue(f.read() == bytes(card), "the read-only card changed")


if __name__ == "__main__":
    unittest.main()
