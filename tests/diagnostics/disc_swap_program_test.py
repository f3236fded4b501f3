#!/usr/bin/env python3
"""A two-disc roster through the program binary: our disc-swap program
(booted from the first disc, made here with xorriso) fails to open a file
that only the second disc holds and waits. "disc_select" with "n":2 swaps
the disc (the drive shows no disc until its lid closes about two seconds of
guest time later); the test then lets the program go on through
"write_ram", and it opens and reads the file (its first bytes as the test
wrote them). "cd_reinsert" answers "has_disc":false and "cdrom_state" shows
a disc again later.

With PSX_FNTRACE_ARM naming the BIOS's compiled string output (its address
from the unit manifest), "fntrace_dump" holds one record per call the
program makes, a0 the text it passed (addresses from its symbol file); a
"callret_watch" over the program's main routine records its calls through a
register.

    disc_swap_program_test.py PROGRAM DISCSWAP_EXE TOOLS_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import tomllib
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
DISCSWAP = os.path.abspath(sys.argv.pop(1))
TOOLS = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, TOOLS)
import debug_client  # noqa: E402

SYMBOLS = os.path.splitext(DISCSWAP)[0] + ".sym"
CONSOLE_MANIFEST = os.path.join(TOOLS, "..", "..", "generated", "bios", "units", "fs_console.toml")


def symbol(name):
    with open(SYMBOLS) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[2] == name:
                return int(fields[0], 16)
    raise KeyError(name)


def string_output_routine():
    """The KSEG1 address of the BIOS's compiled string output, from its manifest."""
    with open(CONSOLE_MANIFEST, "rb") as f:
        manifest = tomllib.load(f)
    for fn in manifest["function"]:
        if fn["name"] == "VidaVIVO_func_1FC04F1C":
            return 0xA0000000 | fn["entry"]
    raise KeyError("string output")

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
            f.write(game_toml("disc swap", "DEMO.EXE", [one, two]))
        self.port = debug_client.free_port()
        self.err_path = os.path.join(self.tmp, "stderr.txt")
        self.err = open(self.err_path, "wb")
        self.proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(self.port)],
                                     cwd=self.tmp, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp,
                                                      "PSX_FNTRACE_ARM": "0x%08X" % string_output_routine()},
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
        self.assertIn("tty: discswap: open -1", self.lines())
        swapped = debug_client.request(self.port, {"cmd": "disc_select", "n": 2})
        self.assertEqual((swapped["ok"], swapped["selected"], swapped["has_disc"]), (True, 2, False), swapped)
        self.assertTrue(self.wait_for_disc())
        self.assertTrue(debug_client.request(self.port, {"cmd": "write_ram", "addr": "0x80100000", "val": "1"})["ok"])
        self.assertTrue(self.wait_for("done"), self.lines()[-5:])
        self.assertIn("tty: discswap: read 2048 c0 ff ee 42", self.lines())
        reinsert = debug_client.request(self.port, {"cmd": "cd_reinsert"})
        self.assertEqual((reinsert["ok"], reinsert["has_disc"]), (True, False), reinsert)
        self.assertTrue(self.wait_for_disc())

    def test_function_trace_and_register_calls_of_the_program(self):
        self.assertTrue(self.wait_for("waiting"), self.lines()[-5:])
        routine = string_output_routine()
        armed = debug_client.request(self.port, {"cmd": "fntrace_armed"})
        self.assertEqual(armed["targets"], ["0x%08X" % routine])
        dump = debug_client.request(self.port, {"cmd": "fntrace_dump", "count": 100000})
        texts = [int(e["a0"], 16) for e in reversed(dump["entries"]) if int(e["target"], 16) == routine]
        self.assertEqual(texts, [symbol("text_hello"), symbol("text_again")])
        main, tick = symbol("discswap_main"), symbol("discswap_tick")
        watch = debug_client.request(self.port, {"cmd": "callret_watch", "lo": "0x%08X" % main,
                                                 "hi": "0x%08X" % (main + 0x100)})
        self.assertTrue(watch["armed"], watch)
        time.sleep(1.0)
        calls = debug_client.request(self.port, {"cmd": "callret_watch"})
        self.assertGreater(calls["total"], 0, calls)
        for e in calls["entries"]:
            self.assertEqual(int(e["tgt"], 16), tick)
            self.assertTrue(main <= int(e["pc"], 16) < main + 0x100, e)


if __name__ == "__main__":
    unittest.main()
