#!/usr/bin/env python3
"""Tests of tools/check_units.py: the demo unit and the example unit (two
fragments) pass, and each mutated copy (a wrong block count, a wrong word,
a wrong pc within one cache line, a range one word short in either form, a
call whose return address is no row, a wrong register mask, a block outside
its function, and the forms of the example's second fragment: shared-body
rows, fragments that overlap, rows without their block, run-ons and
fall-throughs) fails with its message.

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
EXAMPLE = os.path.join(ROOT, "tests", "runtime", "core", "example")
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


# The same for the example unit's fragments.
EXAMPLE_MUTATIONS = [
    ("behavioural range one word short", "example_unit.toml", "range = [0x8004002C, 0xB0]",
     "range = [0x8004002C, 0xAC]",
     "the branch at 0x800400D4 has its delay slot 0x800400D8 outside the function's range"),
    ("shared-body entry outside its owner", "example_forms.toml", "entries = [0x80040120, 0x80040128, 0x80040130]",
     "entries = [0x80040120, 0x80040128, 0x80040130, 0x80040170]",
     "row 0x80040170 lies outside its owner's range"),
    ("fragments overlap", "example_forms.toml", "range = [0x80040100, 0x6C]", "range = [0x800400F8, 0x74]",
     "overlaps [0x800400DC, 0x80040100) of example_unit.toml: function 'func_800400DC'"),
    ("undeclared overlap", "example_forms.toml", 'overlaps = ["func_8004018C"]\n', "",
     "code range [0x8004018C, 0x80040190) overlaps"),
    ("chosen row outside its function", "example_forms.toml", "chosen = [0x80040178]", "chosen = [0x8004017C]",
     "chosen resume row 0x8004017C lies outside the function's range"),
    ("row without its block", "example_forms.cpp", "PSX_BH_BLOCK(cpu, 0x80040150, 2);",
     "PSX_BH_BLOCK(cpu, 0x80040154, 1);", "row 0x80040150 starts 0 blocks of the source"),
    ("row with two blocks", "example_forms.cpp", "PSX_BLOCK(cpu, 0x80040178, 1);",
     "PSX_BLOCK(cpu, 0x80040178, 1);\n    PSX_BLOCK(cpu, 0x80040178, 1);", "row 0x80040178 starts 2 blocks"),
    ("call in a shared body returning to no row", "example_forms.cpp", "PSX_CALL(cpu, kExKstub, 0x80040158);",
     "PSX_CALL(cpu, kExKstub, 0x8004015C);", "the call's return address 0x8004015C is not a row"),
    ("run-on to another block", "example_forms.cpp", "PSX_RUN_ON(cpu, 0x80040140);", "PSX_RUN_ON(cpu, 0x80040150);",
     "the run-on to 0x80040150 is not followed by the block at that address"),
    ("run-on without its mark", "example_forms.cpp", "PSX_RUN_ON(cpu, 0x80040140);", "",
     "block 0x80040130 runs on into 0x80040140 without PSX_RUN_ON"),
    ("fall-through past a gap", "example_forms.cpp", "PSX_FALL_THROUGH(cpu, func_80040190);",
     "PSX_FALL_THROUGH(cpu, func_800401B4);",
     "falls through into 'func_800401B4' at 0x800401B4, but its code ends at 0x80040190"),
    ("fall-through into no function", "example_forms.cpp", "PSX_FALL_THROUGH(cpu, func_8004017C);",
     "PSX_FALL_THROUGH(cpu, func_8004017D);", "falls through into 'func_8004017D', which is no function"),
    ("wrong block count in a shared body", "example_forms.cpp", "PSX_BH_BLOCK(cpu, 0x80040158, 3);",
     "PSX_BH_BLOCK(cpu, 0x80040158, 4);", "block 0x80040158 is given 4 instructions; the guest text's block has 3"),
]


def run(args):
    return subprocess.run([sys.executable, SCRIPT] + args, capture_output=True, text=True)


def mutate_and_check(test, folder, mutations):
    """Applies each mutation to a copy of the unit's folder and expects the
    checker to fail with its message."""
    for what, name, old, new, message in mutations:
        with test.subTest(what):
            path = os.path.join(folder, name)
            with open(path) as f:
                original = f.read()
            test.assertIn(old, original)
            with open(path, "w") as f:
                f.write(original.replace(old, new, 1))
            try:
                r = check(folder)
            finally:
                with open(path, "w") as f:
                    f.write(original)
            test.assertEqual(r.returncode, 1, what)
            test.assertIn(message, r.stderr)


def check(folder, fixtures=None):
    manifests = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".toml"))
    return run(["--fixture-dir", fixtures or FIXTURES] + manifests)


@unittest.skipUnless(FIXTURES and os.path.exists(os.path.join(FIXTURES, "demo.bin")),
                     "CORVANE_FIXTURE_DIR does not hold demo.bin")
class CheckUnitsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.demo = os.path.join(self.tmp.name, "demo")
        self.example = os.path.join(self.tmp.name, "example")
        shutil.copytree(DEMO, self.demo)
        shutil.copytree(EXAMPLE, self.example)

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_demo_and_example_units_pass(self):
        for folder in (self.demo, self.example):
            r = check(folder)
            self.assertEqual(r.returncode, 0, r.stderr)

    def test_each_mutation_fails_with_its_message(self):
        mutate_and_check(self, self.demo, MUTATIONS)

    def test_each_mutation_of_the_example_fails_with_its_message(self):
        mutate_and_check(self, self.example, EXAMPLE_MUTATIONS)

    def test_missing_guest_text_is_reported(self):
        r = check(self.demo, fixtures=self.tmp.name)
        self.assertEqual(r.returncode, 1)
        self.assertIn("guest text", r.stderr)


if __name__ == "__main__":
    unittest.main()
