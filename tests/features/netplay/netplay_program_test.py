#!/usr/bin/env python3
"""Runs the real program with netplay asked for on a disc the test makes:
the mods are committed for the session, and the start fails because this
build has no netplay library.

    netplay_program_test.py PROGRAM BIOS_IMAGE
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import install_program  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))

NO_LIBRARY = ("corvane: netplay start failed (-1) \u2014 This build has no netplay: it was built without the netplay "
              "library.")
GAME_TOML = ('[game]\nname = "Test Game"\nid = ""\nexe = "GAME.EXE"\nload_address = "80010000"\ntext_size = "800"\n'
             'entry_pc = "0x80010000"\nstack_base = "801FFF00"\ndiscs = ["%s"]\n[recompiler]\nseeds = "seeds.txt"\n'
             '[netplay]\ncontent_negotiation = %s\n')


def boot_exe():
    """A PS-X EXE entered at 0x80010000 that jumps to address 0 at once."""
    header = bytearray(2048)
    header[0:8] = b"PS-X EXE"
    for off, value in ((0x10, 0x80010000), (0x18, 0x80010000), (0x1C, 0x800), (0x30, 0x801FFFF0)):
        header[off:off + 4] = value.to_bytes(4, "little")
    text = bytearray(0x800)
    text[0:4] = (0x00000008).to_bytes(4, "little")
    return bytes(header + text)


class Install:
    def __init__(self, negotiate=False):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.dir = os.path.join(self.root, "install")
        self.exe = install_program(self.dir, PROGRAM, BIOS_IMAGE)
        stage = os.path.join(self.root, "stage")
        os.makedirs(stage)
        with open(os.path.join(stage, "SYSTEM.CNF"), "wb") as f:
            f.write(b"BOOT = cdrom:\\SLES_123.45;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
        with open(os.path.join(stage, "SLES_123.45"), "wb") as f:
            f.write(boot_exe())
        self.disc = os.path.join(self.root, "game.iso")
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-V", "TESTDISC", "-o", self.disc, stage],
                       check=True, capture_output=True)
        self.write("game.toml", GAME_TOML % (self.disc, "true" if negotiate else "false"))

    def write(self, rel, text):
        p = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)

    def run(self, args, env=None):
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}
        e.update(env or {})
        return subprocess.run([self.exe, "--headless", "--disc", self.disc] + args, capture_output=True, text=True,
                              cwd=self.root, env=e, timeout=300)


class NetplayLaunch(unittest.TestCase):
    def setUp(self):
        self.inst = Install()
        self.addCleanup(self.inst.tmp.cleanup)

    def test_the_start_fails_without_the_netplay_library(self):
        r = self.inst.run(["--netplay"])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(NO_LIBRARY + " (slot=0 bind=0.0.0.0:7777 peer=)\n", r.stderr)
        # Without content negotiation each player keeps only own-view mods: here none.
        self.assertIn("corvane: mods cleared for netplay (vanilla session)\n", r.stdout)
        self.assertNotIn("netplay keeps", r.stdout)

    def test_the_environment_fills_the_settings(self):
        r = self.inst.run(["--netplay"], env={"PSX_NET_SLOT": "1x", "PSX_NET_BIND": "b" * 100,
                                              "PSX_NET_PEER": "10.0.0.2:7777", "PSX_NET_SESSION_ID": "junk"})
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(NO_LIBRARY + " (slot=1 bind=%s peer=10.0.0.2:7777)\n" % ("b" * 63), r.stderr)
        # The command line wins over the environment.
        r = self.inst.run(["--net-slot", "0", "--net-peer", "p:1"], env={"PSX_NET_SLOT": "1", "PSX_NETPLAY": "0"})
        self.assertIn(NO_LIBRARY + " (slot=0 bind=0.0.0.0:7777 peer=p:1)\n", r.stderr)
        r = self.inst.run([], env={"PSX_NETPLAY": "0", "PSX_NET_BIND": ""})
        self.assertNotIn("netplay", r.stderr)

    def test_start_diagnostics_trace_the_offline_pad_samples(self):
        # Without a disc the intro plays for ever on a window (the headless
        # frontend samples no pads); the run is stopped after a while.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.inst.root,
               "SDL_VIDEO_DRIVER": "offscreen", "SDL_AUDIO_DRIVER": "dummy", "LSAN_OPTIONS": "detect_leaks=0",
               "PSX_START_BISECT": "1", "PSX_START_CONSUMER": "1"}
        os.remove(os.path.join(self.inst.dir, "game.toml"))
        try:
            err = subprocess.run([self.inst.exe], capture_output=True, cwd=self.inst.root, env=env, timeout=8).stderr
        except subprocess.TimeoutExpired as t:
            err = t.stderr or b""
        err = err.decode(errors="replace")
        self.assertEqual(err.count("corvane: start-bisect ON (PSX_START_BISECT=1 \u2014"), 1, err[-2000:])
        self.assertEqual(err.count("corvane: start-consumer ON (PSX_START_CONSUMER=1 \u2014"), 1)
        self.assertRegex(err, r"corvane: start-consumer n=1 mode=offline sim=1 slot=0 start=0 edge=- "
                              r"buttons=ffff wall_ms=\d+ resim=0\n")
        self.assertRegex(err, r"corvane: start-bisect n=1 mode=offline path=offline wall_ms=\d+ sim=1 sdl=0 cap=0 "
                              r"deb=0 sio=0 latch=1 tip_hold=0 resim=0\n")
        self.assertRegex(err, r"corvane: start-consumer n=2 mode=offline sim=2 slot=0 start=0 edge=- ")
        self.assertRegex(err, r"corvane: start-bisect n=2 mode=offline path=offline wall_ms=\d+ sim=2 ")

    def test_negotiated_content_commits_this_machines_plan(self):
        inst = Install(negotiate=True)
        self.addCleanup(inst.tmp.cleanup)
        manifest = 'format_version = 5\nid = "%s"\nversion = "1.0.0"\nname = "%s"\n%s[[target]]\ngame_id = "*"\n'
        inst.write("mods/installed/alpha/1.0.0/manifest.toml", manifest % ("alpha", "alpha", 'conflicts = ["beta"]\n'))
        inst.write("mods/installed/beta/1.0.0/manifest.toml", manifest % ("beta", "beta", ""))
        inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "alpha"\nenabled = true\n')
        r = inst.run(["--netplay"])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertNotIn("mods cleared for netplay", r.stdout)
        self.assertIn(NO_LIBRARY, r.stderr)
        # This machine's plan is refused: the session does not start.
        inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "alpha"\nenabled = true\n'
                   '[[package]]\nid = "beta"\nenabled = true\n')
        r = inst.run(["--netplay"])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("corvane: alpha conflicts with beta\n", r.stderr)
        self.assertNotIn("netplay start failed", r.stderr)


if __name__ == "__main__":
    unittest.main()
