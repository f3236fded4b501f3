#!/usr/bin/env python3
"""Runs the real program from a temporary install folder (the binary and the
shipped BIOS image copied beside each other) with a scrubbed environment:
capability queries, the command-line grammar, the port settings file, the
configuration precedence, the disc and BIOS choice, and a headless run that
reaches the scheduler and writes the exit trace.

    program_test.py PROGRAM BIOS_IMAGE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

PROGRAM = sys.argv.pop(1)
BIOS_IMAGE = sys.argv.pop(1)
BUILD_MARKER = "PS1_TESSARY_BUILD:"


def make_disc(folder, name, serial):
    """A small ISO 9660 image made by xorriso whose SYSTEM.CNF boots serial
    (e.g. "SLES_123.45"); its boot file is 4 KiB."""
    stage = os.path.join(folder, name + ".stage")
    os.makedirs(stage)
    with open(os.path.join(stage, "SYSTEM.CNF"), "wb") as f:
        f.write(b"BOOT = cdrom:\\" + serial.encode() + b";1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
    with open(os.path.join(stage, serial), "wb") as f:
        f.write(b"PS-X EXE" + bytes(2040) + bytes(range(256)) * 8)
    path = os.path.join(folder, name)
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-V", "TESTDISC", "-o", path, stage],
                   check=True, capture_output=True)
    shutil.rmtree(stage)
    return path


class Install:
    """A temporary install folder with the program, bios/vidavivo.bin and a
    separate working folder."""

    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.dir = os.path.join(self.root, "install")
        self.cwd = os.path.join(self.root, "work")
        os.makedirs(os.path.join(self.dir, "bios"))
        os.makedirs(self.cwd)
        self.exe = os.path.join(self.dir, "corvane")
        shutil.copy(PROGRAM, self.exe)
        shutil.copy(BIOS_IMAGE, os.path.join(self.dir, "bios", "vidavivo.bin"))

    def path(self, rel):
        return os.path.join(self.dir, rel)

    def write(self, rel, text, folder=None):
        p = os.path.join(folder or self.dir, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", newline="") as f:
            f.write(text)
        return p

    def read(self, rel, folder=None):
        with open(os.path.join(folder or self.dir, rel), "rb") as f:
            return f.read()

    def run(self, args, env=None, survive=True):
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}
        if survive:
            # The BIOS boot code is not compiled yet: the first dispatch at the
            # reset vector is unknown. Survive-and-log lets the scheduler return.
            e["PSX_FAIL_FAST_UNKNOWN_DISPATCH"] = "0"
        e.update(env or {})
        return subprocess.run([self.exe] + args, capture_output=True, text=True, cwd=self.cwd, env=e, timeout=120)

    def close(self):
        self.tmp.cleanup()


def game_toml(discs=(), runtime="", extra=""):
    lst = ", ".join('"%s"' % d for d in discs)
    return ('[game]\nname = "Test Game"\nid = ""\nexe = "GAME.EXE"\nload_address = "80010000"\n'
            'entry_pc = "0x80010000"\ndiscs = [%s]\n%s[runtime]\n%s' % (lst, extra, runtime))


class Base(unittest.TestCase):
    def setUp(self):
        self.inst = Install()

    def tearDown(self):
        self.inst.close()


class Queries(Base):
    def test_runtime_info_prints_only_the_build_marker(self):
        self.inst.write("tessary-port.ini", "fill=0\n")
        for args in (["--tessary-runtime-info"], ["--bios", "--tessary-runtime-info"]):
            r = self.inst.run(args)
            self.assertEqual(r.returncode, 0)
            lines = r.stdout.splitlines()
            self.assertEqual(len(lines), 1)
            self.assertRegex(lines[0], r"^PS1_TESSARY_BUILD:[0-9a-f]{64}$")
            self.assertEqual(r.stderr, "")

    def test_settings_info_lists_the_port_keys_in_byte_order(self):
        self.inst.write("tessary-port.ini",
                        "# comment\nwidth=abc\naspect=16:9=x\nfill =1\n=novalue\nnoequals\nZed=1\nwidth=wide\r\n")
        r = self.inst.run(["--tessary-settings-info"])
        self.assertEqual(r.returncode, 0)
        lines = r.stdout.splitlines()
        self.assertRegex(lines[0], r"^PS1_TESSARY_BUILD:[0-9a-f]{64}$")
        self.assertEqual(lines[1:], ["PS1_PGXP_HOOKS:1", "PS1_NATIVE_SETTINGS:1", "Zed=1", "aspect=16:9=x",
                                     "fill =1", "width=wide", "effective_fill=1"])

    def test_effective_fill(self):
        cases = [  # (file text, variable before start-up, expected)
            ("fill=1\n", "0", "1"),
            ("aspect=4:3\n", "0", "0"),
            ("aspect=4:3\n", None, "1"),
            ("fill=\n", None, "1"),
        ]
        for text, before, want in cases:
            with self.subTest(text=text, before=before):
                self.inst.write("tessary-port.ini", text)
                env = {} if before is None else {"PS1_TESSARY_FILL_SCREEN": before}
                r = self.inst.run(["--tessary-settings-info"], env=env)
                self.assertEqual(r.stdout.splitlines()[-1], "effective_fill=" + want)

    def test_plugin_audit(self):
        r = self.inst.run(["--audit-mod-plugins"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("mod plugin audit: FAIL", r.stdout)
        self.assertIn("corvane: main() entered", r.stderr)


class HeadlessRun(Base):
    def test_reaches_the_scheduler_at_the_reset_vector_and_writes_the_exit_trace(self):
        disc = make_disc(self.inst.root, "game.iso", "SLES_123.45")
        r = self.inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("corvane: disc region PAL (serial SLES-12345)", out)
        self.assertIn("corvane: guest video standard PAL: pacing 50.00 Hz", out)
        self.assertIn("corvane: headless frontend enabled", out)
        self.assertIn("corvane runtime: executing from PC=0xBFC00000", out)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", out)
        order = ["PS1_NATIVE_SETTINGS:1", "corvane runtime: loading BIOS from", "corvane: disc region",
                 "corvane: headless frontend enabled", "corvane runtime: executing from", "execution completed"]
        pos = [out.index(m) for m in order]
        self.assertEqual(pos, sorted(pos))
        # Byte-exact exit trace: empty tail, forty stack words around sp = 0.
        want = ('{\n  "final_pc": "0x00000000",\n  "final_ra": "0x00000000",\n  "final_sp": "0x00000000",\n'
                '  "fntrace_seq": 0,\n  "tail": [\n  ],\n  "stack": [\n')
        for i in range(40):
            addr = (0 - 64 + 4 * i) & 0xFFFFFFFF
            want += '    {"addr":"0x%08X","val":"0x00000000"}%s\n' % (addr, "," if i < 39 else "")
        want += "  ]\n}\n"
        self.assertEqual(self.inst.read("psx_cps_exit_trace.json", self.inst.cwd).decode(), want)
        # Memory cards open in the program folder by default.
        self.assertTrue(os.path.exists(self.inst.path("card1.mcd")))

    def test_fail_fast_reports_the_unknown_dispatch_at_the_reset_vector(self):
        r = self.inst.run(["--headless"], survive=False)
        self.assertEqual(r.returncode, 1)
        self.assertIn("FAIL-FAST unknown dispatch: addr=0xBFC00000", r.stderr)
        self.assertIn("corvane runtime: executing from PC=0xBFC00000", r.stdout)

    def test_exit_halt_writes_the_trace_then_halts(self):
        r = self.inst.run(["--headless"], env={"PSX_EXIT_HALT": "1"})
        self.assertEqual(r.returncode, 1)
        self.assertTrue(os.path.exists(os.path.join(self.inst.cwd, "psx_cps_exit_trace.json")))
        self.assertNotIn("execution completed", r.stdout)
        r = self.inst.run(["--headless"], env={"PSX_EXIT_HALT": "0"})
        self.assertEqual(r.returncode, 0)
        self.assertIn("execution completed", r.stdout)

    def test_headless_opengl_refuses_without_an_opengl_renderer(self):
        r = self.inst.run(["--headless-opengl"], env={"SDL_VIDEO_DRIVER": "dummy"})
        self.assertEqual(r.returncode, 1)
        self.assertTrue("corvane: hidden OpenGL validation unavailable; refusing fallback" in r.stderr
                        or "corvane: hidden OpenGL" in r.stderr, r.stderr)


if __name__ == "__main__":
    unittest.main()
