#!/usr/bin/env python3
"""The program binary runs our overlay program (tests/fixtures/overlay/) from a
disc made here with xorriso: it loads OVL.BIN to 0x80100000 and calls it in
rounds. With the fake compile command (fake_compile.py) the overlay first
runs interpreted, is captured, compiled to a plain-C library and published,
then runs natively; the console output equals a run with native execution
off. Restarted, the cached library (gcc or tcc tier) loads at first use; a
guest write into it forces interpretation until the old byte is back; the
fake command's failure variants fail their runs and the output stays right.

    overlay_program_test.py PROGRAM OVL_EXE OVL_BIN
"""

import base64
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, TOOLS)
import debug_client  # noqa: E402
from make_disc import raw_sector  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
OVL_EXE = os.path.abspath(sys.argv.pop(1))
OVL_BIN = os.path.abspath(sys.argv.pop(1))
FAKE = os.path.join(HERE, "fake_compile.py")
NATIVE_C = os.path.join(HERE, "..", "..", "fixtures", "overlay", "ovl_native.c")
GAME_ID = "OVLTEST"
SECTOR = 2048
with open(OVL_BIN, "rb") as f:
    OVL_CODE = f.read()


def fnv64(data):
    h = 0x14650FB0739D0383
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


class Run:
    """One run of the program with its console in a file and a debug port."""

    def __init__(self, case, **env):
        self.case = case
        self.port = debug_client.free_port()
        self.log = os.path.join(case.root, "run_%d.log" % self.port)
        full = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": case.root}
        full.update(env)
        self.out = open(self.log, "w")
        self.proc = subprocess.Popen([case.program, "--headless", "--game", case.game, "--debug-port", str(self.port)],
                                     cwd=case.root, env=full, stdout=self.out, stderr=subprocess.STDOUT)
        case.assertTrue(debug_client.wait_listening(self.port, self.proc), self.text()[-3000:])

    def text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def rounds(self):
        return [l[len("tty: "):] for l in self.text().splitlines() if l.startswith("tty: round ")]

    def ask(self, cmd):
        return debug_client.request(self.port, {"cmd": cmd, "id": 1})

    def wait(self, what, seconds=240):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            got = what()
            if got:
                return got
            self.case.assertIsNone(self.proc.poll(), self.text()[-3000:])
            time.sleep(0.2)
        self.case.fail("timed out; last status %s\n%s" % (self.ask("overlay_loader_status"), self.text()[-3000:]))

    def wait_rounds(self, n):
        return self.wait(lambda: len(self.rounds()) >= n and self.rounds()[:n])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.out.close()


class OverlayProgram(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        # The cache lives beside the program: a private hard link of it (or a
        # copy) with the BIOS image, in a folder of our own.
        self.root = tempfile.mkdtemp(prefix="ovlprog_", dir=os.path.dirname(PROGRAM))
        self.program = os.path.join(self.root, "corvane")
        try:
            os.link(PROGRAM, self.program)
        except OSError:
            shutil.copy2(PROGRAM, self.program)
        shutil.copytree(os.path.join(os.path.dirname(PROGRAM), "bios"), os.path.join(self.root, "bios"))
        self.game = os.path.join(self.root, "game.toml")
        disc = self.make_disc()
        with open(self.game, "w") as f:
            f.write("[game]\nname = \"overlay program\"\nid = \"%s\"\nexe = \"OVL.EXE\"\nload_address = \"80010000\"\n"
                    "text_size = \"800\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
                    "discs = [\"%s\"]\n\n[recompiler]\nseeds = \"seeds.txt\"\n\n[runtime]\noverlay_cache = true\n"
                    % (GAME_ID, disc))
        self.runs = []
        self.tag = self.find_tag()

    def tearDown(self):
        for r in self.runs:
            r.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def make_disc(self):
        staging = os.path.join(self.root, "staging")
        os.makedirs(staging)
        with open(OVL_EXE, "rb") as f:
            files = {"SYSTEM.CNF": b"BOOT = cdrom:\\OVL.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n",
                     "OVL.EXE": f.read(), "OVL.BIN": OVL_CODE}
        for name, data in files.items():
            with open(os.path.join(staging, name), "wb") as f:
                f.write(data)
        iso = os.path.join(self.root, "ovl.iso")
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "--norock", "-V", "OVL TEST",
                        "-o", iso, staging], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(staging)
        with open(iso, "rb") as f:
            image = f.read()
        image += bytes(-len(image) % SECTOR)
        with open(os.path.join(self.root, "ovl.bin"), "wb") as f:
            for i in range(0, len(image), SECTOR):
                f.write(raw_sector(i // SECTOR, image[i:i + SECTOR]))
        cue = os.path.join(self.root, "ovl.cue")
        with open(cue, "w") as f:
            f.write("FILE \"ovl.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n")
        return cue

    def start(self, **env):
        r = Run(self, **env)
        self.runs.append(r)
        return r

    def tier_folder(self, tier, tag=None):
        return os.path.join(self.root, "cache", GAME_ID, tier, "linux-x64", tag or self.tag)

    def find_tag(self):
        """The cache tag this build reads, from the loader's warning about a
        library found under another tag."""
        probe = self.tier_folder("gcc", "cg0_probe")
        os.makedirs(probe)
        open(os.path.join(probe, "00100000_00000000.so"), "wb").close()
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_OFF="1")
        msg = r.wait(lambda: re.search(r"this build reads gcc/(cg18_[0-9a-f]{8}_gc[0-9a-f]{8}_f2) ",
                                       r.ask("overlay_loader_status")["last_msg"]), 60)
        r.stop()
        shutil.rmtree(probe)
        return msg.group(1)

    def compile_cmd(self, variant, tier="gcc"):
        return " ".join(["python3", FAKE, variant, self.tier_folder(tier), NATIVE_C, OVL_CODE.hex()])

    def reference_rounds(self, n):
        r = self.start(PSX_OVERLAY_NATIVE_OFF="1", PSX_OVERLAY_AUTOCOMPILE_OFF="1")
        want = r.wait_rounds(n)
        self.assertEqual(r.ask("overlay_loader_status")["dispatch_native"], 0)
        r.stop()
        return want

    def test_compiled_captured_overlay_runs_natively_and_restarts_from_the_cache(self):
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_CMD=self.compile_cmd("from_capture"))
        r.wait(lambda: r.ask("overlay_loader_status")["dispatch_native"] > 0)
        status = r.ask("autocompile_status")
        self.assertGreaterEqual(status["compile"]["runs"], 1, status)
        self.assertEqual(status["compile"]["fails"], 0, status)
        native_rounds = r.wait_rounds(len(r.rounds()) + 3)
        self.assertIn("tty: overlay: ", r.text())
        r.stop()
        # The snapshot holds the overlay file at its load address and is
        # named by its FNV-1a in the content folder.
        stores = [p for p in glob.glob(os.path.join(self.root, "**", "overlay_captures.json"), recursive=True)]
        self.assertEqual(len(stores), 1, stores)
        entries = glob.glob(stores[0] + ".d/*.json")
        self.assertTrue(entries)
        found = False
        for e in entries:
            with open(e, "rb") as f:
                data = f.read()
            self.assertTrue(os.path.basename(e).startswith("%016X" % fnv64(data)), e)
            for region in json.loads(data):
                base = int(region["load_addr"], 16)
                raw = base64.b64decode(region["bytes_b64"])
                off = 0x80100000 - base
                found = found or (0 <= off and raw[off:off + len(OVL_CODE)] == OVL_CODE)
        self.assertTrue(found)
        self.assertEqual(native_rounds, self.reference_rounds(len(native_rounds)))

        # Restarted: the gcc-tier library is in the cache and loads at first use.
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_OFF="1")
        first = r.wait_rounds(2)
        status = r.ask("overlay_loader_status")
        self.assertGreater(status["dispatch_native"], 0, status)
        self.assertEqual(status["loads"], 1)
        self.assertEqual(first, native_rounds[:2])
        # One byte of the covered code changed: interpreted (and the output
        # follows the new code); the old byte back: native again.
        before = r.ask("overlay_loader_status")
        debug_client.request(r.port, {"cmd": "write_ram", "id": 2, "addr": "0x8010001C", "val": "35"})
        time.sleep(1.0)
        mid = r.ask("overlay_loader_status")
        self.assertGreater(mid["invalidations"], before["invalidations"], mid)
        time.sleep(1.0)
        self.assertEqual(r.ask("overlay_loader_status")["dispatch_native"], mid["dispatch_native"])
        debug_client.request(r.port, {"cmd": "write_ram", "id": 3, "addr": "0x8010001C", "val": "34"})
        r.wait(lambda: r.ask("overlay_loader_status")["dispatch_native"] > mid["dispatch_native"], 60)
        r.stop()

    def test_shadow_comparison_agrees_and_a_planted_wrong_library_is_excluded(self):
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_CMD=self.compile_cmd("from_capture"))
        r.wait(lambda: r.ask("overlay_loader_status")["dispatch_native"] > 0)
        r.stop()
        want = self.reference_rounds(4)
        # The library compiled from the capture: no divergence.
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_OFF="1", PSX_OVERLAY_DIFF="1")
        self.assertEqual(r.wait_rounds(4), want)
        shadow = r.ask("overlay_shadow_dump")["shadow"]
        self.assertGreater(shadow["shadow_calls"], 0, shadow)
        self.assertEqual(shadow["divergences"], 0, shadow)
        self.assertGreater(r.ask("overlay_loader_status")["dispatch_native"], 0)
        r.stop()
        # A planted wrong library (v0 off by one): one divergence of kind 2 in
        # v0, then the function stays interpreted and the output stays right.
        for so in glob.glob(os.path.join(self.tier_folder("gcc"), "00100000_*.so")):
            os.remove(so)
        subprocess.run(["python3", FAKE, "wrong_code", self.tier_folder("gcc"), NATIVE_C, OVL_CODE.hex()],
                       check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, PSX_OVERLAY_CACHE_DIR=self.root))
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_OFF="1", PSX_OVERLAY_DIFF="1")
        self.assertEqual(r.wait_rounds(4), want)
        shadow = r.ask("overlay_shadow_dump")["shadow"]
        self.assertEqual(shadow["divergences"], 1, shadow)
        self.assertEqual((shadow["records"][0]["kind"], shadow["records"][0]["reg"]), (2, 2), shadow)
        self.assertEqual(r.ask("overlay_loader_status")["dispatch_native"], 0)
        r.stop()

    def test_tcc_tier_library_loads_after_a_restart(self):
        if not shutil.which("tcc"):
            self.skipTest("tcc is not installed (scripts/setup.sh installs it)")
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_CMD=self.compile_cmd("from_capture", "tcc"), FAKE_CC="tcc",
                     PSX_OVERLAY_BACKEND="tcc")
        r.wait(lambda: r.ask("overlay_loader_status")["dispatch_native"] > 0)
        r.stop()
        self.assertTrue(glob.glob(os.path.join(self.tier_folder("tcc"), "00100000_*.so")))
        r = self.start(PSX_OVERLAY_AUTOCOMPILE_OFF="1")
        rounds = r.wait_rounds(3)
        self.assertGreater(r.ask("overlay_loader_status")["dispatch_native"], 0)
        r.stop()
        self.assertEqual(rounds, self.reference_rounds(3))

    def test_failing_compile_runs_fail_and_the_output_stays_right(self):
        want = self.reference_rounds(4)
        for variant in ("exit1", "wrong_abi", "missing_export"):
            with self.subTest(variant=variant):
                r = self.start(PSX_OVERLAY_AUTOCOMPILE_CMD=self.compile_cmd(variant))
                r.wait(lambda: r.ask("autocompile_status")["compile"]["fails"] >= 1)
                self.assertEqual(r.wait_rounds(4), want)
                if variant != "exit1":
                    self.assertEqual(r.ask("overlay_loader_status")["dispatch_native"], 0)
                r.stop()
                shutil.rmtree(os.path.join(self.root, "cache", GAME_ID), ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
