#!/usr/bin/env python3
"""Tests of tools/gen_dispatch.py: golden output, the switches, and every
validation error on a table of bad manifests. Runs the script as the build
does, in a child process."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "gen_dispatch.py")
GOLDEN = os.path.join(HERE, "gen_dispatch_golden")
GOLDEN_ARGS = ["--prefix", "k_golden", "--window", "0x80011CA8", "0x80011D4C"]

UNIT = 'unit = "u"\nsource = "u.cpp"\nheader = "u_rows.h"\n'


def fn(name=None, entry=0x80020000, start=0x80020000, length=0x40, given=None, chosen=None,
       extra=""):
    name = name or f"func_{entry:08X}"
    text = f'\n[[function]]\nname = "{name}"\nentry = 0x{entry:X}\nrange = [0x{start:X}, 0x{length:X}]\n'
    if given is not None:
        text += "given = [" + ", ".join(f"0x{a:X}" for a in given) + "]\n"
    if chosen is not None:
        text += "chosen = [" + ", ".join(f"0x{a:X}" for a in chosen) + "]\n"
    return text + extra


def alias(body="psx_alias_body_80020000", owner=0x80020000, entries=(0x80020020,), given=None, chosen=None,
          extra=""):
    text = f'\n[[alias]]\nbody = "{body}"\nowner = 0x{owner:X}\n'
    text += "entries = [" + ", ".join(f"0x{a:X}" for a in entries) + "]\n"
    if given is not None:
        text += "given = [" + ", ".join(f"0x{a:X}" for a in given) + "]\n"
    if chosen is not None:
        text += "chosen = [" + ", ".join(f"0x{a:X}" for a in chosen) + "]\n"
    return text + extra


def slurp(path):
    with open(path) as f:
        return f.read()


def run(args, cwd=None):
    return subprocess.run([sys.executable, SCRIPT] + args, capture_output=True, text=True, cwd=cwd)


class GenDispatchCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def read(self, name):
        return slurp(os.path.join(self.dir, name))

    def generate(self, manifests, *options):
        cpp = os.path.join(self.dir, "out", "tables.cpp")
        return run(["--cpp", cpp] + list(options) + manifests), cpp


class GoldenTest(GenDispatchCase):
    def test_matches_golden_output_in_any_manifest_order(self):
        manifests = [os.path.join(GOLDEN, "alpha.toml"), os.path.join(GOLDEN, "beta.toml")]
        for order in (manifests, manifests[::-1]):
            cpp = os.path.join(self.dir, "k_golden_tables.cpp")
            r = run(["--cpp", cpp] + GOLDEN_ARGS + order)
            self.assertEqual(r.returncode, 0, r.stderr)
            for name in ("k_golden_tables.cpp", "alpha_rows.h", "beta_rows.h"):
                self.assertEqual(self.read(name), slurp(os.path.join(GOLDEN, "expected", name)), name)

    def test_list_names_headers_and_sources(self):
        r = run(["--list", os.path.join(GOLDEN, "alpha.toml")])
        self.assertEqual(r.returncode, 0, r.stderr)
        src = os.path.normpath(os.path.join(GOLDEN, "alpha.cpp"))
        self.assertEqual(r.stdout.splitlines(), ["header alpha_rows.h", f"source {src}", "prefix k_psx_game"])


class FormsTest(GenDispatchCase):
    """Fragments, shared bodies with their stubs, declared overlaps."""

    def test_fragments_merge_into_one_unit_with_one_header(self):
        a = self.write("a.toml", UNIT + 'fragment = "draw"\n' + fn(given=[0x80020010]))
        b = self.write("b.toml", UNIT.replace('"u.cpp"', '"u_more.cpp"') + 'fragment = "clip"\n'
                       + fn(None, 0x80020040, 0x80020040, 0x10, chosen=[0x80020048]))
        r = run(["--list", a, b])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines(),
                         ["header u_rows.h", f"source {os.path.join(self.dir, 'u.cpp')}",
                          f"source {os.path.join(self.dir, 'u_more.cpp')}", "prefix k_psx_game"])
        r, cpp = self.generate([b, a])
        self.assertEqual(r.returncode, 0, r.stderr)
        header = self.read("out/u_rows.h")
        self.assertIn("from a.toml, b.toml", header)
        self.assertIn("written in u.cpp, u_more.cpp", header)
        self.assertIn("#define PSX_RESUME_func_80020000(X) X(0x80020010)", header)
        self.assertIn("#define PSX_RESUME_func_80020040(X) X(0x80020048)", header)
        text = slurp(cpp)
        self.assertIn("{0x80020010u, 0x80020010u, 0u, 1u, &func_80020000}", text)
        self.assertIn("{0x80020048u, 0x80020048u, 1u, 1u, &func_80020040}", text)
        self.assertEqual(text.count('#include "u_rows.h"'), 1)

    def test_shared_body_rows_name_its_stubs_and_the_owners_range(self):
        owner = self.write("a.toml", UNIT + fn(length=0x80, given=[0x80020008]) + fn(None, 0x80020080, 0x80020080, 0x8))
        # The body is written in another unit than its owner.
        body = self.write("b.toml", UNIT.replace('"u"', '"v"').replace("u_rows", "v_rows")
                          + alias(entries=[0x80020040, 0x80020020], given=[0x80020050], chosen=[0x80020030]))
        r, cpp = self.generate([owner, body])
        self.assertEqual(r.returncode, 0, r.stderr)
        text = slurp(cpp)
        for row in ("{0x80020020u, 0x00000000u, 0u, 1u, &func_80020020}",
                    "{0x80020040u, 0x00000000u, 0u, 1u, &func_80020040}",
                    "{0x80020030u, 0x80020030u, 0u, 1u, &func_80020020}",
                    "{0x80020050u, 0x80020050u, 0u, 1u, &func_80020020}"):
            self.assertIn(row, text)
        self.assertIn("void func_80020040(CPUState* cpu) {\n    g_psx_last_fn_entry = 0x80020040u;\n"
                      "    psx_alias_body_80020000(cpu, 0x80020040u);\n}", text)
        self.assertIn("k_psx_game_code_range_count = 2u;", text)  # a body owns no range of its own
        header = self.read("out/v_rows.h")
        self.assertIn("void psx_alias_body_80020000(CPUState* cpu, u32 entry);", header)
        self.assertIn("#define PSX_RESUME_psx_alias_body_80020000(X) X(0x80020030) X(0x80020050)", header)
        self.assertIn("#define PSX_ALIAS_ENTRIES_psx_alias_body_80020000(X) X(0x80020020) X(0x80020040)", header)
        self.assertIn("constexpr u32 PSX_ENTRY_func_80020020 = 0x80020020u;", header)
        # Without its chosen row's body the tables keep the owner only.
        r, cpp = self.generate([owner, body], "--exclude-chosen")
        self.assertNotIn("&func_80020040}", slurp(cpp))

    def test_declared_overlap_is_accepted_from_either_side(self):
        for where in ("first", "second"):
            with self.subTest(where):
                decl = 'overlaps = ["func_8002001C"]\n' if where == "first" else ""
                decl2 = 'overlaps = ["func_80020000"]\n' if where == "second" else ""
                m = self.write("u.toml", UNIT + fn(length=0x20, extra=decl)
                               + fn(None, 0x8002001C, 0x8002001C, 0x4, extra=decl2))
                r, cpp = self.generate([m])
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("0x8002001Cu, 0x4u,  // func_8002001C", slurp(cpp))


class SwitchTest(GenDispatchCase):
    def test_no_manifests_give_the_empty_game_table(self):
        r, cpp = self.generate([])
        self.assertEqual(r.returncode, 0, r.stderr)
        text = slurp(cpp)
        self.assertIn("k_psx_game_dispatch[1] = {{0u, 0u, 0u, 0u, nullptr}};", text)
        self.assertIn("k_psx_game_dispatch_count = 0u;", text)
        self.assertIn("k_psx_game_dispatch_index[160956] = {\n};", text)
        self.assertIn("k_psx_game_code_ranges[2] = {\n    0u, 0u,\n};", text)
        self.assertIn("0x00011CA8u, 160956u", text)
        self.assertNotIn("CpsModeMark", text)

    def test_exclude_chosen_drops_whole_functions_but_keeps_their_declarations(self):
        m = self.write("u.toml", UNIT + fn(given=[0x80020010], chosen=[0x80020020])
                       + fn("func_80020040", 0x80020040, 0x80020040, 0x10, given=[0x80020044]))
        r, cpp = self.generate([m], "--exclude-chosen", "--cps-ctor")
        self.assertEqual(r.returncode, 0, r.stderr)
        text = slurp(cpp)
        self.assertNotIn("&func_80020000", text)
        self.assertIn("{0x80020040u, 0x00000000u, 0u, 1u, &func_80020040}", text)
        self.assertIn("k_psx_game_dispatch_count = 2u;", text)
        self.assertIn("psx_cps_mark_game_ctor();", text)
        self.assertIn("void func_80020000(CPUState* cpu);", self.read("out/u_rows.h"))

    def test_index_lines_stay_short(self):
        m = self.write("u.toml", UNIT + fn(length=0x10000, given=list(range(0x80020004, 0x80030000, 4))))
        r, cpp = self.generate([m])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLessEqual(max(len(line) for line in slurp(cpp).splitlines()), 220)

    def test_unchanged_headers_are_not_rewritten(self):
        m = self.write("u.toml", UNIT + fn())
        self.generate([m])
        header = os.path.join(self.dir, "out", "u_rows.h")
        os.utime(header, (1, 1))
        self.generate([m])
        self.assertEqual(os.stat(header).st_mtime, 1)

    def test_bad_options(self):
        for args in (["--window", "0x80011CA8", "0x80011CA6"], ["--window", "0x00011CA8", "0x00011CB0"],
                     ["--window", "0x80011CAA", "0x80011CB0"], ["--prefix", "9x"]):
            r, _ = self.generate([], *args)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn("gen_dispatch:", r.stderr)


# (description, manifest text, expected part of the message)
BAD_MANIFESTS = [
    ("not TOML", "unit = ", "not valid TOML"),
    ("unknown unit key", UNIT + "colour = 1\n", "unknown key 'colour'"),
    ("missing header", 'unit = "u"\nsource = "u.cpp"\n', "'header' must be a non-empty string"),
    ("header with a path", 'unit = "u"\nsource = "u.cpp"\nheader = "../u.h"\n', "plain file name"),
    ("unit not an identifier", 'unit = "a-b"\nsource = "u.cpp"\nheader = "u.h"\n', "not a C identifier"),
    ("function name", UNIT + fn(name="2bad"), "'name' must be a C identifier"),
    ("unknown function key", UNIT + fn(extra="choosen = [0x80020010]\n"), "unknown key 'choosen'"),
    ("entry not a number", UNIT + '\n[[function]]\nname = "f"\nentry = "x"\nrange = [0x80020000, 4]\n',
     "'entry' must be a 32-bit address"),
    ("range shape", UNIT + '\n[[function]]\nname = "f"\nentry = 0x80020000\nrange = [0x80020000]\n',
     "'range' must be [start, length]"),
    ("rows not a list", UNIT + fn(extra="given = 5\n"), "'given' must be a list"),
    ("misaligned entry", UNIT + fn(entry=0x80020002), "entry 0x80020002 is not word-aligned"),
    ("misaligned row", UNIT + fn(given=[0x80020006]), "resume row 0x80020006 is not word-aligned"),
    ("misaligned range start", UNIT + fn(start=0x80020001), "range start 0x80020001 is not word-aligned"),
    ("range length", UNIT + fn(length=0x42), "range length 0x42 is not a positive multiple of 4"),
    ("empty range", UNIT + fn(length=0), "range length 0x0 is not a positive multiple of 4"),
    ("range past KSEG0", UNIT + fn(None, 0x9FFFFFF0, 0x9FFFFFF0, 0x20), "runs past KSEG0"),
    ("KUSEG entry", UNIT + fn(entry=0x00020000, start=0x00020000), "is not a KSEG0 address"),
    ("KSEG1 row", UNIT + fn(given=[0xA0020010]), "resume row 0xA0020010 is not a KSEG0 address"),
    ("row outside its range", UNIT + fn(given=[0x80020040]), "lies outside the function's range"),
    ("entry outside its range", UNIT + fn(entry=0x8001FFFC, start=0x80020000), "lies outside the function's range"),
    ("row outside the window", UNIT + fn(None, 0x800AEF90, 0x800AEF90, 0x10, given=[0x800AEF98]),
     "lies outside the index window"),
    ("entry outside the window", UNIT + fn(None, 0x80011CA4, 0x80011CA0, 0x10), "lies outside the index window"),
    ("row equals entry", UNIT + fn(given=[0x80020000]), "resume row 0x80020000 equals the function's entry"),
    ("duplicate row", UNIT + fn(given=[0x80020010], chosen=[0x80020010]), "duplicate resume row 0x80020010"),
    ("duplicate function", UNIT + fn() + fn("func_80020000", entry=0x80020040, start=0x80020040),
     "duplicate function"),
    ("duplicate entry", UNIT + fn() + fn("g"), "duplicate function entry 0x80020000"),
    ("overlapping ranges", UNIT + fn(length=0x100) + fn(None, 0x80020080, 0x80020080, 0x10), "overlaps"),
    ("overlap with an earlier wide range",
     UNIT + fn(length=0x100) + fn(None, 0x80020010, 0x80020010, 0x10) + fn(None, 0x80020080, 0x80020080, 0x10),
     "function 'func_80020080': code range [0x80020080, 0x80020090) overlaps"),
    ("name and entry disagree", UNIT + fn("func_80020004"), "the name does not match its entry 0x80020000"),
    ("name without an address", UNIT + fn("sum_items"), "it must end in _80020000 or _00020000"),
    ("[start, end] for [start, length]", UNIT + fn(length=0x80020040),
     "range [0x80020000, 0x80020040] looks like [start, end]: the second value is a length in bytes; "
     "for [start, length] write [0x80020000, 0x40]"),
    ("window shape", UNIT + "window = [0x80010000]\n" + fn(), "'window' must be [first word, last word]"),
    ("guest text without its address", UNIT + 'guest_text = "u.bin"\n' + fn(), "go together"),
    ("fragment not an identifier", UNIT + 'fragment = "a b"\n' + fn(), "'fragment' must be a C identifier"),
    ("overlap names no function", UNIT + fn(extra='overlaps = ["func_80030000"]\n'),
     "'overlaps' names 'func_80030000', which is no function of the tables"),
    ("declared overlap that does not overlap",
     UNIT + fn(length=0x20, extra='overlaps = ["func_80020020"]\n') + fn(None, 0x80020020, 0x80020020, 0x20),
     "declares an overlap with 'func_80020020', but their code ranges"),
    ("overlap declared for another pair",
     UNIT + fn(length=0x24) + fn(None, 0x80020020, 0x80020020, 0x4, extra='overlaps = ["func_80020100"]\n')
     + fn(None, 0x80020100, 0x80020100, 0x4),
     "function 'func_80020020': code range [0x80020020, 0x80020024) overlaps"),
    ("alias owner is no function", UNIT + fn() + alias(owner=0x80030000, body="psx_alias_body_80030000",
                                                      entries=[0x80030010]),
     "its owner 0x80030000 is the entry of no function of the tables"),
    ("alias name without its owner", UNIT + fn() + alias(body="psx_alias_body_80020004"),
     "the name must be psx_alias_body_80020000"),
    ("alias without entries", UNIT + fn() + alias(entries=[]), "'entries' must name at least one entry"),
    ("alias entry outside its owner", UNIT + fn() + alias(entries=[0x80020040]),
     "row 0x80020040 lies outside its owner's range"),
    ("alias resume row outside its owner", UNIT + fn() + alias(given=[0x80020100]),
     "row 0x80020100 lies outside its owner's range"),
    ("alias entry is the owner's entry", UNIT + fn() + alias(entries=[0x80020000]), "is the owner's own entry"),
    ("alias row shared with its owner", UNIT + fn(given=[0x80020010]) + alias(given=[0x80020010]),
     "duplicate row 0x80020010"),
    ("alias row twice in the body", UNIT + fn() + alias(given=[0x80020030], chosen=[0x80020030]),
     "duplicate row 0x80020030"),
    ("stub named like a function", UNIT + fn() + fn("func_80020020", 0x80020040, 0x80020040, 0x10)
     + alias(entries=[0x80020020]), "duplicate function (entry stub func_80020020)"),
    ("unknown alias key", UNIT + fn() + alias(extra="entry = 1\n"), "unknown key 'entry'"),
    ("shared row across functions",
     UNIT + fn(length=0x20) + fn(None, 0x80020020, 0x80020020, 0x20, given=[0x8002001C]),
     "lies outside the function's range"),
]


class ValidationTest(GenDispatchCase):
    def test_each_bad_manifest_fails_with_its_message(self):
        for what, text, message in BAD_MANIFESTS:
            with self.subTest(what):
                m = self.write("u.toml", text)
                r, cpp = self.generate([m])
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertIn("u.toml", r.stderr)
                self.assertFalse(os.path.exists(cpp))

    def test_duplicates_across_manifests(self):
        a = self.write("a.toml", UNIT + fn())
        b = self.write("b.toml", UNIT.replace('"u"', '"v"').replace("u_rows", "v_rows")
                       + fn("func_80020000", entry=0x80020040, start=0x80020040))
        r, _ = self.generate([a, b])
        self.assertEqual(r.returncode, 1)
        self.assertIn("duplicate function (also in a.toml", r.stderr)
        c = self.write("c.toml", UNIT + fn(None, 0x80030000, 0x80030000, 0x10))
        r, _ = self.generate([a, c])
        self.assertIn("duplicate unit name 'u'", r.stderr)
        self.assertIn("duplicate header 'u_rows.h'", r.stderr)

    def test_too_many_rows_for_the_index(self):
        m = self.write("u.toml", UNIT + fn(length=0x40000, given=list(range(0x80020004, 0x80060000, 4))))
        r, _ = self.generate([m])
        self.assertEqual(r.returncode, 1)
        self.assertIn("65536 rows exceed the index's limit of 65535", r.stderr)

    def test_every_error_of_a_manifest_in_one_run(self):
        m = self.write("u.toml", UNIT + "colour = 1\n" + fn("func_80020004")
                       + fn(entry=0x80020040, start=0x80020040, length=0x80020080)
                       + fn(entry=0x80020100, start=0x80020100, given=[0x80020106])
                       + '\n[[function]]\nname = "2bad"\nentry = 0x80020200\nrange = [0x80020200, 0x42]\n')
        r, _ = self.generate([m])
        self.assertEqual(r.returncode, 1)
        for message in ("unknown key 'colour'", "does not match its entry 0x80020000", "looks like [start, end]",
                        "resume row 0x80020106 is not word-aligned", "function #4: 'name' must be a C identifier",
                        "range length 0x42 is not a positive multiple of 4"):
            self.assertIn(message, r.stderr)
        self.assertNotIn("overlaps", r.stderr)  # a bad range takes no part in the checks across functions

    def test_names_may_carry_the_address_without_segment_bits(self):
        m = self.write("u.toml", UNIT + fn("VidaVIVO_func_00020000"))
        r, _ = self.generate([m])
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_manifest_prefix_and_window_and_the_unit_header(self):
        m = self.write("u.toml", UNIT + 'prefix = "k_u"\nwindow = [0x80020000, 0x8002003C]\n'
                       + fn(given=[0x80020010]))
        r = run(["--list", m])
        self.assertEqual(r.stdout.splitlines()[-1], "prefix k_u")
        r, cpp = self.generate([m])
        self.assertEqual(r.returncode, 0, r.stderr)
        text = slurp(cpp)
        self.assertIn("extern const PsxDispatchTables k_u_tables = {", text)
        self.assertIn("k_u_dispatch_index[16] = {", text)
        header = self.read("out/u_rows.h")
        self.assertIn("extern const PsxDispatchTables k_u_tables;", header)
        self.assertIn("constexpr u32 PSX_ENTRY_func_80020000 = 0x80020000u;", header)
        other = self.write("v.toml", UNIT.replace('"u"', '"v"').replace("u_rows", "v_rows")
                           + 'prefix = "k_v"\n' + fn(entry=0x80020040, start=0x80020040))
        r, _ = self.generate([m, other])
        self.assertEqual(r.returncode, 1)
        self.assertIn("manifests name different prefixes", r.stderr)

    def test_fragments_must_agree_and_be_named_once(self):
        a = self.write("a.toml", UNIT + 'fragment = "one"\n' + fn())
        for text, message in ((UNIT + 'fragment = "one"\n' + fn(None, 0x80020040, 0x80020040, 0x10),
                               "duplicate fragment 'one' of unit 'u'"),
                              (UNIT.replace("u_rows.h", "w_rows.h") + 'fragment = "two"\n'
                               + fn(None, 0x80020040, 0x80020040, 0x10), "name different 'header' values"),
                              (UNIT + 'fragment = "two"\n' + fn(None, 0x80020020, 0x80020020, 0x10),
                               "overlaps")):
            with self.subTest(message):
                b = self.write("b.toml", text)
                r, _ = self.generate([a, b])
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)

    def test_missing_manifest(self):
        r, _ = self.generate([os.path.join(self.dir, "absent.toml")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot read", r.stderr)


if __name__ == "__main__":
    unittest.main()
