#!/usr/bin/env python3
"""Runs the real program headless on a disc whose executable puts the
game's start-up routine at its entry: the compiled start-up clears the
uninitialised data, sets the stack from the RAM-size word, has the kernel
set up the heap and calls main. Main is compiled: it runs its set-up,
which re-initialises the display through the extended graphics start-up,
whose first word here jumps to 0 and ends the run. The exit trace shows
main entered with the start-up's stack and return address.

    sdk_program_test.py PROGRAM BIOS_IMAGE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))

LOAD = 0x80031000
SIZE = 0x4C000
ENTRY = 0x8005F58C
MAIN = 0x80031294
# The first routine on main's way that the program does not compile.
STOP = 0x800670E4
RAM_SIZE_WORD = 0x8005F63C
RAM_SIZE = 0x200000


def start_up_exe():
    header = bytearray(2048)
    header[0:8] = b"PS-X EXE"
    for off, value in ((0x10, ENTRY), (0x18, LOAD), (0x1C, SIZE), (0x30, 0x801FFFF0)):
        header[off:off + 4] = value.to_bytes(4, "little")
    text = bytearray(SIZE)
    text[STOP - LOAD:STOP - LOAD + 4] = (0x00000008).to_bytes(4, "little")  # jr $zero
    text[RAM_SIZE_WORD - LOAD:RAM_SIZE_WORD - LOAD + 4] = RAM_SIZE.to_bytes(4, "little")
    return bytes(header + text)


class StartUpRun(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.install = os.path.join(root, "install")
        self.cwd = os.path.join(root, "work")
        os.makedirs(os.path.join(self.install, "bios"))
        os.makedirs(self.cwd)
        self.exe = os.path.join(self.install, "corvane")
        shutil.copy(PROGRAM, self.exe)
        shutil.copy(BIOS_IMAGE, os.path.join(self.install, "bios", "vidavivo.bin"))
        stage = os.path.join(root, "stage")
        os.makedirs(stage)
        with open(os.path.join(stage, "SYSTEM.CNF"), "wb") as f:
            f.write(b"BOOT = cdrom:\\SLUS_000.01;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
        with open(os.path.join(stage, "SLUS_000.01"), "wb") as f:
            f.write(start_up_exe())
        self.disc = os.path.join(root, "game.iso")
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-V", "TESTDISC", "-o", self.disc, stage],
                       check=True, capture_output=True)
        with open(os.path.join(self.install, "game.toml"), "w") as f:
            f.write('[game]\nname = "Test Game"\nid = ""\nexe = "GAME.EXE"\nload_address = "%08X"\n'
                    'text_size = "%X"\nentry_pc = "0x%08X"\nstack_base = "801FFF00"\ndiscs = ["%s"]\n'
                    '[recompiler]\nseeds = "seeds.txt"\n[runtime]\n' % (LOAD, SIZE, ENTRY, self.disc))

    def tearDown(self):
        self.tmp.cleanup()

    def test_compiled_start_up_enters_main(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name,
               "PSX_FAIL_FAST_UNKNOWN_DISPATCH": "0", "PSX_FNTRACE_ALL": "1"}
        r = subprocess.run([self.exe, "--headless", "--disc", self.disc], capture_output=True, text=True,
                           cwd=self.cwd, env=env, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("corvane: text image guard armed (0x%08X..0x%08X, disc SLUS_000.01)" % (LOAD, LOAD + SIZE),
                      r.stdout)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)
        with open(os.path.join(self.cwd, "psx_cps_exit_trace.json")) as f:
            doc = json.load(f)
        entries = [e for e in doc["tail"] if e["target"] == "0x%08X" % MAIN]
        self.assertTrue(entries, doc["tail"])
        self.assertEqual(entries[0]["sp"], "0x%08X" % (0x80000000 | RAM_SIZE))
        self.assertEqual(entries[0]["ra"], "0x8005F634")


if __name__ == "__main__":
    unittest.main()
