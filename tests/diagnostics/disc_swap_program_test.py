#!/usr/bin/env python3
"""A two-disc roster through the program binary: our disc-swap program
(booted from the first disc, made here with xorriso) fails to open a file
that only the second disc holds and waits. "disc_select" with "n":2 swaps
the disc (the drive shows no disc until its lid closes about two seconds of
guest time later); the test then lets the program go on through
"write_ram", and it opens and reads the file (its first bytes as the test
wrote them). "cd_reinsert" answers "has_disc":false and "cdrom_state" shows
a disc again later.

    disc_swap_program_test.py PROGRAM DISCSWAP_EXE TOOLS_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DISCSWAP = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
import debug_client  # noqa: E402

SYSTEM_CNF = b"BOOT = cdrom:\\DEMO.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n"


def make_iso(folder, name, label, extra=None):
    staging = os.path.join(folder, name + "-files")
    os.makedirs(staging)
    shutil.copyfile(DISCSWAP, os.path.join(staging, "DEMO.EXE"))
    with open(os.path.join(staging, "SYSTEM.CNF"), "wb") as f:
        f.write(SYSTEM_CNF)
    for file_name, data in (extra or {}).items():
        with open(os.path.join(staging, file_name), "wb") as f:
            f.write(data)
    iso = os.path.join(folder, name + ".iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", label, "-o", iso, staging],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return iso


class DiscSwap(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="corvane-discswap-")
        one = make_iso(self.tmp, "one", "DISC ONE")
        two = make_iso(self.tmp, "two", "DISC TWO", {"ONLY2.BIN": bytes([0xC0, 0xFF, 0xEE, 0x42]) + bytes(4092)})
        game = os.path.join(self.tmp, "game.toml")
        with open(game, "w") as f:
            f.write("[game]\nname = \"disc swap\"\nid = \"\"\nexe = \"DEMO.EXE\"\nload_address = \"80010000\"\n"
                    "text_size = \"800\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
                    "discs = [\"%s\", \"%s\"]\n\n[recompiler]\nseeds = \"seeds.txt\"\n" % (one, two))
        self.port = debug_client.free_port()
        self.err_path = os.path.join(self.tmp, "stderr.txt")
        self.err = open(self.err_path, "wb")
        self.proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(self.port)],
                                     cwd=self.tmp, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp},
                                     stdout=subprocess.DEVNULL, stderr=self.err)

    def tearDown(self):
        self.proc.kill()
        self.proc.wait()
        self.err.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def lines(self):
        with open(self.err_path, "rb") as f:
            return [l.decode(errors="replace") for l in f.read().split(b"\n") if l.startswith(b"tty: discswap: ")]

    def wait_for(self, text, start=0, seconds=90):
        deadline = time.time() + seconds
        while time.time() < deadline and self.proc.poll() is None:
            if any(text in l for l in self.lines()[start:]):
                return True
            time.sleep(0.1)
        return False

    def wait_for_disc(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            if debug_client.request(self.port, {"cmd": "cdrom_state"})["has_disc"]:
                return True
            time.sleep(0.1)
        return False

    def test_second_disc_file_after_disc_select_and_a_reinsert(self):
        self.assertTrue(self.wait_for("waiting"), self.lines()[-5:])
        self.assertEqual(self.lines()[0], "tty: discswap: open -1")
        swapped = debug_client.request(self.port, {"cmd": "disc_select", "n": 2})
        self.assertEqual((swapped["ok"], swapped["selected"], swapped["has_disc"]), (True, 2, False), swapped)
        self.assertTrue(self.wait_for_disc())
        self.assertTrue(debug_client.request(self.port, {"cmd": "write_ram", "addr": "0x80100000", "val": "1"})["ok"])
        self.assertTrue(self.wait_for("done"), self.lines()[-5:])
        self.assertIn("tty: discswap: read 2048 c0 ff ee 42", self.lines())
        reinsert = debug_client.request(self.port, {"cmd": "cd_reinsert"})
        self.assertEqual((reinsert["ok"], reinsert["has_disc"]), (True, False), reinsert)
        self.assertTrue(self.wait_for_disc())


if __name__ == "__main__":
    unittest.main()
