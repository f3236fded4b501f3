#!/usr/bin/env python3
"""Tests of tools/check_units.py: the demo unit passes, and each mutated copy
of it (a wrong block count, a wrong word, a wrong pc within one cache line,
a range one word short, a call whose return address is no row, a wrong
register mask, a block outside its function) fails with its message.

The guest text comes from the fixture folder named by CORVANE_FIXTURE_DIR."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check_units.py")
DEMO = os.path.join(ROOT, "tests", "runtime", "core", "demo")
FIXTURES = os.environ.get("CORVANE_FIXTURE_DIR", "")

# (what, file, text in the original, replacement, expected part of the message)
MUTATIONS = [
    ("wrong block count", "demo_unit.cpp", "PSX_BLOCK(cpu, 0x80020034, 5);", "PSX_BLOCK(cpu, 0x80020034, 4);",
     "block 0x80020034 is given 4 instructions; the guest text's block has 5"),
    ("wrong word", "demo_unit.cpp", "psx_cu_load(cpu, 0x80020034, 0x8C880000);",
     "psx_cu_load(cpu, 0x80020034, 0x8C890000);",
     "word 0x8C890000 at 0x80020034; the guest text has 0x8C880000"),
    ("wrong pc within one cache line", "demo_unit.cpp", "psx_cu_insn(cpu, 0x80020038, PSX_RM(5));",
     "psx_cu_insn(cpu, 0x8002003C, PSX_RM(5));",
     "instruction pc 0x8002003C where the block's next instruction is at 0x80020038"),
    ("range one word short", "demo_unit.toml", "range = [0x80020024, 0x48]", "range = [0x80020024, 0x44]",
     "instruction at 0x80020068 lies outside the function's range"),
    ("call return that is no row", "demo_unit.toml", "chosen = [0x80020034, 0x80020048, 0x80020054]",
     "chosen = [0x80020034, 0x80020048, 0x80020058]",
     "the call's return address 0x80020054 is not a row"),
    ("wrong register mask", "demo_unit.cpp", "psx_cu_insn(cpu, 0x8002003C, PSX_RM(16) | PSX_RM(8));",
     "psx_cu_insn(cpu, 0x8002003C, PSX_RM(16));",
     "register mask 0x00010000 at 0x8002003C; the instruction 0x02088021 needs 0x00010100"),
    ("block outside its function", "demo_unit.cpp", "PSX_BLOCK(cpu, 0x80020048, 3);", "PSX_BLOCK(cpu, 0x80020070, 3);",
     "block 0x80020070 lies outside the function's range"),
]


def run(args):
    return subprocess.run([sys.executable, SCRIPT] + args, capture_output=True, text=True)


@unittest.skipUnless(FIXTURES and os.path.exists(os.path.join(FIXTURES, "demo.bin")),
                     "CORVANE_FIXTURE_DIR does not hold demo.bin")
class CheckUnitsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        for name in ("demo_unit.toml", "demo_unit.cpp"):
            shutil.copy(os.path.join(DEMO, name), self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def check(self):
        return run(["--fixture-dir", FIXTURES, os.path.join(self.tmp.name, "demo_unit.toml")])

    def test_the_demo_unit_passes(self):
        r = self.check()
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_each_mutation_fails_with_its_message(self):
        for what, name, old, new, message in MUTATIONS:
            with self.subTest(what):
                path = os.path.join(self.tmp.name, name)
                with open(path) as f:
                    original = f.read()
                self.assertIn(old, original)
                with open(path, "w") as f:
                    f.write(original.replace(old, new, 1))
                try:
                    r = self.check()
                finally:
                    with open(path, "w") as f:
                        f.write(original)
                self.assertEqual(r.returncode, 1, what)
                self.assertIn(message, r.stderr)

    def test_missing_guest_text_is_reported(self):
        r = run(["--fixture-dir", self.tmp.name, os.path.join(self.tmp.name, "demo_unit.toml")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("guest text", r.stderr)


if __name__ == "__main__":
    unittest.main()
