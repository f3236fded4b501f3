#!/usr/bin/env python3
"""Runs the real program from a temporary install folder (the binary and the
shipped BIOS image copied beside each other) with a scrubbed environment:
capability queries, the command-line grammar, the port settings file, the
configuration precedence, the disc and BIOS choice, and a headless run that
reaches the scheduler and writes the exit trace.

    program_test.py PROGRAM BIOS_IMAGE PROBE_EXE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import install_program  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))
PROBE_EXE = os.path.abspath(sys.argv.pop(1))
BUILD_MARKER = "PS1_TESSARY_BUILD:"


def boot_exe():
    """A PS-X EXE loaded and entered at 0x80010000 whose only work is a jump
    to address 0, which ends the guest run cleanly once the BIOS has booted
    it."""
    header = bytearray(2048)
    header[0:8] = b"PS-X EXE"
    for off, value in ((0x10, 0x80010000), (0x18, 0x80010000), (0x1C, 0x800), (0x30, 0x801FFFF0)):
        header[off:off + 4] = value.to_bytes(4, "little")
    text = bytearray(0x800)
    text[0:4] = (0x00000008).to_bytes(4, "little")  # jr $zero (nop in the delay slot)
    return bytes(header + text)


def make_disc(folder, name, serial, exe=None):
    """A small ISO 9660 image made by xorriso whose SYSTEM.CNF boots serial
    (e.g. "SLES_123.45"), a PS-X EXE that ends the run at once (or `exe`)."""
    stage = os.path.join(folder, name + ".stage")
    os.makedirs(stage)
    with open(os.path.join(stage, "SYSTEM.CNF"), "wb") as f:
        f.write(b"BOOT = cdrom:\\" + serial.encode() + b";1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
    with open(os.path.join(stage, serial), "wb") as f:
        f.write(exe or boot_exe())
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
        os.makedirs(self.cwd)
        self.exe = install_program(self.dir, PROGRAM, BIOS_IMAGE)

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

    def run(self, args, env=None, survive=True, intro_waits=False):
        """With intro_waits the run has no boot disc: the intro plays for
        ever, so it is stopped after a while and returns what it printed
        (returncode None)."""
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}
        if survive:
            # An address without code is logged instead of ending the run
            # (survive-and-log), so the scheduler can return.
            e["PSX_FAIL_FAST_UNKNOWN_DISPATCH"] = "0"
        e.update(env or {})
        if "SDL_VIDEO_DRIVER" in e:
            # Video drivers that SDL loads keep allocations until process exit;
            # under LeakSanitizer those are not ours to report.
            e["LSAN_OPTIONS"] = "detect_leaks=0"
        if not intro_waits:
            return subprocess.run([self.exe] + args, capture_output=True, text=True, cwd=self.cwd, env=e, timeout=120)
        try:
            r = subprocess.run([self.exe] + args, capture_output=True, text=True, cwd=self.cwd, env=e, timeout=20)
        except subprocess.TimeoutExpired as t:
            text = lambda b: b.decode() if isinstance(b, bytes) else (b or "")
            return subprocess.CompletedProcess(t.cmd, None, text(t.stdout), text(t.stderr))
        return r

    def close(self):
        self.tmp.cleanup()


DEFAULT_DISC = None
_disc_folder = None


def setUpModule():
    global DEFAULT_DISC, _disc_folder
    _disc_folder = tempfile.TemporaryDirectory()
    DEFAULT_DISC = make_disc(_disc_folder.name, "default.iso", "SCUS_999.99")


def tearDownModule():
    _disc_folder.cleanup()


def game_toml(discs=None, runtime="", extra=""):
    if discs is None:
        discs = [DEFAULT_DISC]
    lst = ", ".join('"%s"' % d for d in discs)
    return ('[game]\nname = "Test Game"\nid = ""\nexe = "GAME.EXE"\nload_address = "80010000"\ntext_size = "800"\n'
            'entry_pc = "0x80010000"\nstack_base = "801FFF00"\ndiscs = [%s]\n%s\n[recompiler]\nseeds = "seeds.txt"\n'
            '[runtime]\n%s' % (lst, extra, runtime))


class Base(unittest.TestCase):
    def setUp(self):
        self.inst = Install()

    def assertBootEnded(self, r):
        """The compiled BIOS booted: the run ended cleanly, once the boot (past
        the intro, or skipping it when game.toml names the entry) exec'd the
        disc's program, which jumps to 0; or, with no boot disc, the intro
        plays on until the test stops the run."""
        if r.returncode is None:
            self.assertIn("tty: Corvane BIOS intro", r.stderr)
            self.assertNotIn("FATAL", r.stderr)
        else:
            self.assertEqual(r.returncode, 0, r.stderr[-2000:])
            self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)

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
        # The built-in plug-ins are declared by the manifests the build puts beside the program.
        bundled = os.path.join(os.path.dirname(PROGRAM), "mods", "bundled")
        r = self.inst.run(["--audit-mod-plugins"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("mod plugin audit: 0 manifest(s), 0 declared id(s), 6 registered id(s)\n"
                      "  undeclared plug-in: psx.8mb-ram\n", r.stdout)
        self.assertTrue(r.stdout.endswith("mod plugin audit: FAIL\n"), r.stdout)
        self.assertIn("corvane: main() entered", r.stderr)
        self.inst.write("mods/a/1.0.0/manifest.toml", 'format_version = 1\nid = "a"\nversion = "1.0.0"\n'
                        'name = "A"\n[[target]]\ngame_id = "G"\n')
        folder = self.inst.path("mods")
        r = self.inst.run(["--audit-mod-plugins", folder, bundled, "--headless"])
        self.assertEqual(r.returncode, 0)
        self.assertIn("mod plugin audit: 7 manifest(s), 6 declared id(s), 6 registered id(s)\nmod plugin audit: PASS",
                      r.stdout)
        r = self.inst.run(["--audit-mod-plugins", folder, bundled, self.inst.path("none")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("  manifest error: %s: not a directory\nmod plugin audit: FAIL" % self.inst.path("none"), r.stdout)


class HeadlessRun(Base):
    def test_reaches_the_scheduler_at_the_reset_vector_and_writes_the_exit_trace(self):
        disc = make_disc(self.inst.root, "game.iso", "SLES_123.45")
        self.inst.write("game.toml", game_toml(discs=[disc]))  # names the entry: the boot skips the intro
        r = self.inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("corvane: disc region PAL (serial SLES-12345)", out)
        self.assertIn("corvane: guest video standard PAL: pacing 50.00 Hz", out)
        self.assertIn("corvane: headless frontend enabled", out)
        self.assertIn("corvane runtime: executing from PC=0xBFC00000", out)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", out)
        # The boot plan as the BIOS layer reports it (its own backend name).
        self.assertIn("corvane: bios_backend=LLE (recompiled BIOS)  bios_boot=HLE (shell skipped)  image=VIDAVIVO\n",
                      out)
        order = ["PS1_NATIVE_SETTINGS:1", "corvane runtime: loading BIOS from", "corvane: disc region",
                 "corvane: headless frontend enabled", "corvane runtime: executing from", "execution completed"]
        pos = [out.index(m) for m in order]
        self.assertEqual(pos, sorted(pos))
        # Byte-exact exit trace: the boot left sp at the executable's stack
        # (SYSTEM.CNF's STACK) and ra in the exec routine; empty tail, forty
        # stack words around sp. The words are guest RAM: rebuilt from the
        # values the file names, the text must match to the byte.
        text = self.inst.read("psx_cps_exit_trace.json", self.inst.cwd).decode()
        doc = json.loads(text)
        self.assertEqual(doc["final_pc"], "0x00000000")
        self.assertEqual(doc["final_sp"], "0x801FFFF0")
        want = ('{\n  "final_pc": "0x00000000",\n  "final_ra": "%s",\n  "final_sp": "0x801FFFF0",\n'
                '  "fntrace_seq": 0,\n  "tail": [\n  ],\n  "stack": [\n' % doc["final_ra"])
        self.assertEqual(len(doc["stack"]), 40)
        for i, word in enumerate(doc["stack"]):
            addr = (0x801FFFF0 - 64 + 4 * i) & 0xFFFFFFFF
            self.assertEqual(word["addr"], "0x%08X" % addr)
            want += '    {"addr":"0x%08X","val":"%s"}%s\n' % (addr, word["val"], "," if i < 39 else "")
        want += "  ]\n}\n"
        self.assertEqual(text, want)
        # Memory cards open in the program folder by default.
        self.assertTrue(os.path.exists(self.inst.path("card1.mcd")))

    def test_start_up_creates_the_data_shard_folder_in_the_overlay_cache(self):
        toml = game_toml(runtime="overlay_cache = true\n").replace('id = ""', 'id = "SCUS-99999"')
        self.inst.write("game.toml", toml)
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isdir(self.inst.path(os.path.join("cache", "SCUS-99999", "datashards"))), r.stdout)

    def test_the_spu_float_shadow_is_announced_when_switched_on(self):
        self.inst.write("game.toml", game_toml())
        msg = "corvane: SPU float-shadow enabled (verified-enhancement)\n"
        r = self.inst.run(["--headless"], env={"PSX_AUDIO_SHADOW": "yes"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(msg, r.stdout)
        r = self.inst.run(["--headless"])
        self.assertNotIn(msg, r.stdout)

    def test_the_intro_plays_then_the_disc_boots(self):
        self.inst.write("game.toml", game_toml())
        r = self.inst.run(["--headless"], env={"PSX_BIOS_HLE_KEEP_INTRO": "1"}, survive=False)
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        self.assertIn("corvane runtime: executing from PC=0xBFC00000", r.stdout)
        self.assertIn("corvane: bios_backend=LLE (recompiled BIOS)  bios_boot=LLE (real intro)  image=VIDAVIVO\n",
                      r.stdout)
        self.assertIn("tty: Corvane BIOS intro\ntty: Boot disc found\n", r.stderr)
        self.assertIn("execution completed", r.stdout)

    def test_exit_halt_writes_the_trace_then_halts(self):
        self.inst.write("game.toml", game_toml())
        r = self.inst.run(["--headless"], env={"PSX_EXIT_HALT": "1"})
        self.assertEqual(r.returncode, 1)
        self.assertTrue(os.path.exists(os.path.join(self.inst.cwd, "psx_cps_exit_trace.json")))
        self.assertNotIn("execution completed", r.stdout)
        r = self.inst.run(["--headless"], env={"PSX_EXIT_HALT": "0"})
        self.assertEqual(r.returncode, 0)
        self.assertIn("execution completed", r.stdout)

    def test_hidden_window_runs_on_the_sdl_renderer(self):
        self.inst.write("game.toml", game_toml())
        r = self.inst.run(["--hidden-window"], env={"SDL_VIDEO_DRIVER": "offscreen", "SDL_AUDIO_DRIVER": "dummy"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("TESSARY_DISPLAY renderer=1 requested_scale=1", r.stdout)
        self.assertNotIn("headless frontend enabled", r.stdout)
        self.assertIn("corvane runtime: execution completed, PC=0x00000000", r.stdout)

    def test_headless_opengl_refuses_without_an_opengl_renderer(self):
        r = self.inst.run(["--headless-opengl"], env={"SDL_VIDEO_DRIVER": "dummy"})
        self.assertEqual(r.returncode, 1)
        self.assertTrue("corvane: hidden OpenGL validation unavailable; refusing fallback" in r.stderr
                        or "corvane: hidden OpenGL" in r.stderr, r.stderr)


def loaded_bios(r):
    for line in r.stdout.splitlines():
        if line.startswith("corvane runtime: loading BIOS from "):
            return line[len("corvane runtime: loading BIOS from "):]
    return None


def region_line(r):
    return [l for l in r.stdout.splitlines() if l.startswith("corvane: disc region ")]


class CommandLine(Base):
    def setUp(self):
        super().setUp()
        # A game that does not allow the shipped image by default, so that
        # the BIOS named on the command line is consulted.
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        self.copy = os.path.join(self.inst.root, "my bios.bin")
        shutil.copy(BIOS_IMAGE, self.copy)

    def test_positional_bios_and_rejoined_paths(self):
        first, second = self.copy.split(" ")
        r = self.inst.run(["--headless", "--bios", first, second])
        self.assertEqual(loaded_bios(r), self.copy, r.stderr)
        self.assertNotIn("ignoring unexpected positional", r.stderr)
        r = self.inst.run([self.copy, "--headless", "extra"])
        self.assertEqual(loaded_bios(r), self.copy)
        self.assertIn("corvane: ignoring unexpected positional argument after BIOS selection: extra", r.stderr)
        # Neither piece nor the join exists: the first is the value, the second is dropped.
        r = self.inst.run(["--headless", "--bios", "/nope/a", "b"])
        self.assertIn("corvane: ignoring unexpected positional argument after BIOS selection: b", r.stderr)
        self.assertEqual(r.returncode, 1)

    def test_ignored_options_and_a_trailing_option(self):
        r = self.inst.run(["--headless", "--launcher", "--no-launcher", "--debug-port", "9", "--netplay-query", "x",
                           "--renderer", "bogus", "--unknown", "--bios", self.copy, "--bios"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(loaded_bios(r), self.copy)
        self.assertNotIn("ignoring unexpected positional", r.stderr)

    def test_headless_variable(self):
        for value, headless in (("1", True), ("yes", True), ("0", False), ("", False)):
            with self.subTest(value=value):
                r = self.inst.run(["--bios", self.copy],
                                  env={"PSX_HEADLESS": value, "SDL_VIDEO_DRIVER": "offscreen",
                                       "SDL_AUDIO_DRIVER": "dummy"})
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual("corvane: headless frontend enabled" in r.stdout, headless)
                self.assertEqual("TESSARY_DISPLAY renderer=" in r.stdout, not headless)

    def test_netplay_start_fails_without_the_netplay_library(self):
        r = self.inst.run(["--headless", "--bios", self.copy, "--netplay"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: netplay start failed (-1) \u2014 This build has no netplay: it was built without the "
                      "netplay library. (slot=0 bind=0.0.0.0:7777 peer=)", r.stderr)
        r = self.inst.run(["--headless", "--bios", self.copy, "--net-bind", ""])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: netplay refused \u2014 empty bind (bind='' peer='' session=1)", r.stderr)
        r = self.inst.run(["--headless", "--bios", self.copy, "--netplay", "--net-slot", "1"],
                          env={"PSX_NET_PEER": "10.0.0.2:7777"})
        self.assertEqual(r.returncode, 1)
        self.assertIn("(slot=1 bind=0.0.0.0:7777 peer=10.0.0.2:7777)", r.stderr)


class BiosChoice(Base):
    def foreign(self):
        bad = os.path.join(self.inst.root, "other.bin")
        data = bytes(range(256)) * 2048
        with open(bad, "wb") as f:
            f.write(data)
        return bad, zlib.crc32(data) & 0xFFFFFFFF

    def test_the_shipped_image_wins_when_nothing_else_can_run(self):
        bad, _ = self.foreign()
        r = self.inst.run(["--headless", "--bios", bad], intro_waits=True)
        self.assertBootEnded(r)
        self.assertEqual(loaded_bios(r), self.inst.path("bios/vidavivo.bin"))

    def test_a_foreign_image_is_refused_with_its_size_and_crc(self):
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        bad, crc = self.foreign()
        r = self.inst.run(["--headless", "--bios", bad])
        self.assertEqual(r.returncode, 1)
        self.assertIn("BIOS Mismatch: That BIOS (524288 bytes, CRC32 %08X) is not an image this build was compiled "
                      "from.\n\nThis build accepts: (this build ships its own BIOS)\n\nThe compiled-in code would "
                      "execute against mismatched data and crash.\n" % crc, r.stderr)
        self.assertIn("corvane: no BIOS selected; exiting.", r.stderr)
        self.assertIsNone(loaded_bios(r))
        os.chmod(bad, 0)
        os.makedirs(os.path.join(self.inst.root, "dir.bin"))
        r = self.inst.run(["--headless", "--bios", os.path.join(self.inst.root, "dir.bin")])
        self.assertIn("That BIOS (0 bytes, CRC32 00000000)", r.stderr)
        self.assertEqual(r.returncode, 1)

    def test_the_picker_refuses_in_headless_runs(self):
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        for args in ([], ["--bios", os.path.join(self.inst.root, "missing.bin")]):
            r = self.inst.run(["--headless"] + args)
            self.assertEqual(r.returncode, 1)
            self.assertIn("Test Game \u2014 PlayStation BIOS needed: Test Game requires a PlayStation BIOS.", r.stderr)
            self.assertIn("corvane: headless \u2014 cannot prompt for 'Test Game \u2014 Step 1 of 2: select "
                          "PlayStation BIOS ((this build ships its own BIOS))'.\n  Supply it on the command line:  "
                          "--bios <path>   (or set it in game.toml).", r.stderr)
            self.assertIn("corvane: no BIOS selected; exiting.", r.stderr)

    def test_bios_sidecar(self):
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        shutil.copy(BIOS_IMAGE, self.inst.path("bios/copy.bin"))
        self.inst.write("bios.cfg", "bios/copy.bin\r\n")
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(loaded_bios(r), self.inst.path("bios/copy.bin"))
        self.assertEqual(self.inst.read("bios.cfg"), b"bios/copy.bin\r\n")  # never rewritten

    def test_missing_shipped_image(self):
        os.remove(self.inst.path("bios/vidavivo.bin"))
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("Bundled BIOS Missing: This build ships its own BIOS (VIDAVIVO), but the bundled image is "
                      "missing or does not match.\n\nExpected next to the executable:\nbios/vidavivo.bin\n\n"
                      "Reinstall or rebuild.", r.stderr)
        self.assertIn("corvane: no BIOS selected; exiting.", r.stderr)

    def test_the_shipped_image_name_in_another_case(self):
        os.rename(self.inst.path("bios/vidavivo.bin"), self.inst.path("bios/VidaVIVO.BIN"))
        r = self.inst.run(["--headless"], intro_waits=True)
        self.assertBootEnded(r)
        self.assertEqual(loaded_bios(r), self.inst.path("bios/VidaVIVO.BIN"))


class DiscChoice(Base):
    def setUp(self):
        super().setUp()
        self.pal = make_disc(self.inst.root, "pal.iso", "SLES_123.45")
        self.ntsc = make_disc(self.inst.root, "ntsc.iso", "SLUS_543.21")

    def test_no_game_configuration_no_disc(self):
        r = self.inst.run(["--headless"], intro_waits=True)
        self.assertBootEnded(r)
        self.assertEqual(region_line(r), [])
        self.assertIn("corvane: guest video standard NTSC: pacing 59.94 Hz", r.stdout)

    def test_order_command_line_configured_sidecar(self):
        self.inst.write("game.toml", game_toml(discs=[self.ntsc]))
        self.inst.write("disc.cfg", "../pal.iso\r\n")
        r = self.inst.run(["--headless"])
        self.assertEqual(region_line(r), ["corvane: disc region NTSC-U (serial SLUS-54321)"], r.stderr)
        os.remove(self.ntsc)
        r = self.inst.run(["--headless"])
        self.assertEqual(region_line(r), ["corvane: disc region PAL (serial SLES-12345)"], r.stderr)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.inst.read("disc.cfg"), b"../pal.iso\r\n")
        # An invalid --disc ends the choice: no later source is tried.
        r = self.inst.run(["--headless", "--disc", os.path.join(self.inst.root, "none.iso")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("Disc Image Not Found: ", r.stderr)
        self.assertIn("\n\nSelected path:\n" + os.path.join(self.inst.root, "none.iso"), r.stderr)
        self.assertIn("corvane: no disc image selected; exiting.", r.stderr)
        # Nothing usable: the picker refuses in a headless run.
        os.remove(self.inst.path("disc.cfg"))
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: headless \u2014 cannot prompt for 'Select Test Game disc image (.cue / .bin / .img / "
                      ".iso / .car / .chd)'", r.stderr)
        self.assertIn("corvane: no disc image selected; exiting.", r.stderr)

    def test_a_disc_of_another_game_is_used_after_a_warning(self):
        self.inst.write("game.toml", game_toml(discs=[self.pal]).replace('id = ""', 'id = "SLUS-00001"'))
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Disc Image Warning: The disc header is readable, but it does not contain the expected game ID "
                      "SLUS-00001 in the early disc metadata.\n\nThis may be the wrong game or a corrupt image. The "
                      "runtime will try to run it anyway.", r.stderr)
        self.assertEqual(region_line(r), ["corvane: disc region PAL (serial SLES-12345)"])

    def test_the_boot_file_arms_the_text_image_guard(self):
        self.inst.write("game.toml", game_toml(discs=[self.pal]))
        r = self.inst.run(["--headless"])
        self.assertIn("corvane: text image guard armed (0x80010000..0x80010800, disc SLES_123.45)", r.stdout)

    def test_the_text_image_read_is_bounded(self):
        not_armed = "corvane: WARNING: text image guard NOT armed"
        # A local executable that is not a regular file is never read
        # (/dev/zero would grow without end); the disc's boot file is used.
        self.inst.write("game.toml", game_toml(discs=[self.pal]).replace('exe = "GAME.EXE"', 'exe = "/dev/zero"'))
        r = self.inst.run(["--headless"])
        self.assertIn("corvane: text image guard armed (0x80010000..0x80010800, disc SLES_123.45)", r.stdout)
        # A directory record claiming 0xFFFFF000 bytes is not believed: the
        # image holds a few sectors, so nothing is allocated for it.
        with open(self.pal, "r+b") as f:
            image = bytearray(f.read())
            at = image.index(b"SLES_123.45;1") - 33
            image[at + 10:at + 18] = (0xFFFFF000).to_bytes(4, "little") + (0xFFFFF000).to_bytes(4, "big")
            f.seek(0)
            f.write(image)
        self.inst.write("game.toml", game_toml(discs=[self.pal]))
        r = self.inst.run(["--headless"])
        self.assertIn(not_armed, r.stdout, r.stderr)


class Precedence(Base):
    """game.toml -> settings.toml -> mod clamps -> environment -> command line."""

    def setUp(self):
        super().setUp()
        self.pal = make_disc(self.inst.root, "pal.iso", "SLES_123.45")
        self.ntsc = make_disc(self.inst.root, "ntsc.iso", "SLUS_543.21")
        self.jp = make_disc(self.inst.root, "jp.iso", "SLPS_111.11")

    def test_disc(self):
        self.inst.write("game.toml", game_toml(discs=[self.ntsc]))
        self.assertIn("NTSC-U", region_line(self.inst.run(["--headless"]))[0])
        self.inst.write("settings.toml", '[disc]\npath = "../pal.iso"\n')
        self.assertIn("PAL", region_line(self.inst.run(["--headless"]))[0])
        self.assertIn("NTSC-J", region_line(self.inst.run(["--headless", "--disc", self.jp]))[0])

    def test_memory_card_folder(self):
        self.inst.write("game.toml", game_toml(runtime='memcard_dir = "cards_game"\n'))
        self.inst.run(["--headless"])
        self.assertTrue(os.path.exists(self.inst.path("cards_game/card1.mcd")))
        self.inst.write("settings.toml", '[memcard]\ndir = "cards_settings"\n')
        self.inst.run(["--headless"])
        self.assertTrue(os.path.exists(self.inst.path("cards_settings/card1.mcd")))
        r = self.inst.run(["--headless", "--memcard-dir", "cards_cli/deep"])
        self.assertIn("corvane: CLI writable-state directory = %s" % self.inst.path("cards_cli/deep"), r.stdout)
        self.assertTrue(os.path.exists(self.inst.path("cards_cli/deep/card1.mcd")))
        self.inst.write("blocker", "")
        r = self.inst.run(["--headless", "--memcard-dir", "blocker/sub"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: cannot create --memcard-dir %s: " % self.inst.path("blocker/sub"), r.stderr)

    def test_bios_hle_switch_and_the_aspect_clamp(self):
        note = "corvane: bios_hle kernel-call tier unavailable on VIDAVIVO"
        self.inst.write("game.toml", game_toml(runtime="bios_hle = false\n"))
        self.assertNotIn(note, self.inst.run(["--headless"]).stdout)
        self.inst.write("settings.toml", '[video]\nbios_hle = true\naspect_ratio = "16:9"\n')
        r = self.inst.run(["--headless"])
        self.assertIn(note, r.stdout)
        self.assertIn("corvane: widescreen is mod-owned on PSX; clamping display aspect 16:9 -> 4:3", r.stdout)
        self.assertNotIn(note, self.inst.run(["--headless"], env={"PSX_BIOS_HLE": "0"}).stdout)

    def test_mod_owned_clamps_and_value_checks(self):
        self.inst.write("game.toml", game_toml(extra='[video]\nframe_interpolation = true\n'))
        self.inst.write("settings.toml", '[video]\nauto_skip_fmv = true\nfov_scale = 8.0001\n')
        r = self.inst.run(["--headless"], env={"PSX_GTE_FOV_SCALE": "2.5x"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: Skip FMVs is mod-owned on PSX; ignoring the legacy Settings value", r.stdout)
        self.assertIn("corvane: Frame interpolation is mod-owned for this title; ignoring the legacy Settings value",
                      r.stdout)
        self.assertIn("corvane: settings.toml [video] fov_scale 8.0001 ignored (must be > 0 and <= 8)", r.stderr)
        self.assertIn('corvane: PSX_GTE_FOV_SCALE="2.5x" ignored (must be a number > 0 and <= 8)', r.stderr)
        self.inst.write("settings.toml", '[video]\nfov_scale = 8.0\n')
        r = self.inst.run(["--headless"], env={"PSX_GTE_FOV_SCALE": "2.5  "})
        self.assertNotIn("fov_scale", r.stderr)
        self.assertNotIn("PSX_GTE_FOV_SCALE", r.stderr)

    def test_settings_bios_path_and_the_command_line(self):
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        shutil.copy(BIOS_IMAGE, self.inst.path("bios/a.bin"))
        shutil.copy(BIOS_IMAGE, self.inst.path("bios/b.bin"))
        self.inst.write("settings.toml", '[bios]\npath = "bios/a.bin"\n')
        self.assertEqual(loaded_bios(self.inst.run(["--headless"])), self.inst.path("bios/a.bin"))
        r = self.inst.run(["--headless", "--bios", self.inst.path("bios/b.bin")])
        self.assertEqual(loaded_bios(r), self.inst.path("bios/b.bin"))

    def test_broken_and_unreadable_settings(self):
        self.inst.write("game.toml", game_toml(runtime="vidavivo = false\n"))
        self.inst.write("settings.toml", "[bios\npath = 'x'\n")
        self.inst.write("settings.toml.bad", "old")
        r = self.inst.run(["--headless", "--bios", BIOS_IMAGE])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Settings file ignored: settings.toml has a TOML syntax error", r.stderr)
        # An earlier set-aside copy is kept: the new one takes the next free name.
        self.assertIn("The broken file was preserved as:\n" + self.inst.path("settings.toml.bad2"), r.stderr)
        self.assertFalse(os.path.exists(self.inst.path("settings.toml")))
        self.assertEqual(self.inst.read("settings.toml.bad"), b"old")
        self.assertEqual(self.inst.read("settings.toml.bad2"), b"[bios\npath = 'x'\n")
        # A settings file that cannot be read (a folder, a FIFO: opening one
        # for reading would wait for a writer) is reported and left where it is.
        os.makedirs(self.inst.path("settings.toml"))
        r = self.inst.run(["--headless", "--bios", BIOS_IMAGE])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Settings file ignored: settings.toml could not be read", r.stderr)
        self.assertTrue(os.path.isdir(self.inst.path("settings.toml")))
        os.rmdir(self.inst.path("settings.toml"))
        os.mkfifo(self.inst.path("settings.toml"))
        r = self.inst.run(["--headless", "--bios", BIOS_IMAGE])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Settings file ignored: settings.toml could not be read", r.stderr)
        self.assertEqual(sorted(os.listdir(self.inst.dir)).count("settings.toml.bad3"), 0)

    def test_only_the_program_folders_game_toml_names_commands(self):
        runtime = 'overlay_cache = true\noverlay_backend = "gcc"\noverlay_autocompile_cmd = "python3 compile.py"\n'
        self.inst.write("game.toml", game_toml(runtime=runtime), folder=self.inst.cwd)
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: %s is not the program folder's game.toml; the overlay compile commands it names are "
                      "ignored" % os.path.join(self.inst.cwd, "game.toml"), r.stderr)
        self.assertNotIn("overlay autocompile enabled", r.stdout)
        r = self.inst.run(["--headless", "--game", os.path.join(self.inst.cwd, "game.toml")])
        self.assertNotIn("overlay autocompile enabled", r.stdout)
        self.inst.write("game.toml", game_toml(runtime=runtime))
        r = self.inst.run(["--headless"])
        self.assertIn("overlay autocompile enabled (gcc)", r.stdout)
        self.assertNotIn("not the program folder's game.toml", r.stderr)

    def test_game_toml_of_the_program_folder_wins(self):
        self.inst.write("game.toml", game_toml(), folder=self.inst.cwd)
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)  # the working folder's copy is used when none is installed
        self.assertIsNotNone(loaded_bios(r))
        self.inst.write("game.toml", "[game]\nname = 'x'\n", folder=self.inst.cwd)
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: failed to load --game %s: " % os.path.join(self.inst.cwd, "game.toml"), r.stderr)
        self.inst.write("game.toml", game_toml())
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.inst.run(["--headless", "--game", "nothere.toml"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: failed to load --game nothere.toml: ", r.stderr)


class HostileFiles(Base):
    def test_a_fifo_in_place_of_any_file_never_hangs_start_up(self):
        """Opening a FIFO for reading waits for a writer: every file the
        program reads is checked to be a regular file first."""
        fifo = os.path.join(self.inst.root, "fifo")
        os.mkfifo(fifo)
        cases = [  # (file replaced by a FIFO, arguments, expected exit status, expected line)
            ("tessary-port.ini", [], None, None),
            ("settings.toml", [], 0, "Settings file ignored: settings.toml could not be read"),
            ("disc.cfg", [], None, None),
            ("bios.cfg", [], None, None),
            ("card1.mcd", [], 0, "it is a device, pipe or socket"),
            ("game.toml", [], 1, "corvane: failed to load --game %s: " % self.inst.path("game.toml")),
            (None, ["--game", fifo], 1, "corvane: failed to load --game %s: " % fifo),
            (None, ["--disc", fifo], 1, "corvane: no disc image selected; exiting."),
            (None, ["--bios", fifo], None, None),
        ]
        for name, args, status, line in cases:
            with self.subTest(name=name, args=args):
                if name != "game.toml":
                    self.inst.write("game.toml", game_toml())
                if name:
                    if os.path.exists(self.inst.path(name)):
                        os.remove(self.inst.path(name))
                    os.mkfifo(self.inst.path(name))
                try:
                    r = self.inst.run(["--headless"] + args)
                    if status is not None:
                        self.assertEqual(r.returncode, status, r.stderr)
                    if line:
                        self.assertIn(line, r.stderr)
                finally:
                    # A failed case must not leave its FIFO for the next case
                    # to open (and wait on) when it writes the file.
                    if name:
                        os.remove(self.inst.path(name))


class MemoryCards(Base):
    def test_card_file_rules_at_start_up(self):
        self.inst.write("game.toml", game_toml())
        # Two slots on one file: the second is refused, the first still works.
        self.inst.write("settings.toml", '[memcard]\ncard1 = "same.mcd"\ncard2 = "./same.mcd"\n')
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: memory card: slots 1 and 2 name the same card file, slot 2 left empty '%s'"
                      % self.inst.path("./same.mcd"), r.stderr)
        self.assertEqual(len(self.inst.read("same.mcd")), 131072)
        os.remove(self.inst.path("settings.toml"))
        # A read-only card and the temporaries a killed run left beside a card.
        self.inst.run(["--headless"])
        os.chmod(self.inst.path("card1.mcd"), 0o444)
        self.inst.write("card2.mcd.tmpAbC123", "x" * 100)
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: memory card: no write permission, the card is read-only and the guest's saves will "
                      "fail '%s'" % self.inst.path("card1.mcd"), r.stderr)
        self.assertIn("corvane: memory card: removed a temporary file an interrupted write left '%s'"
                      % self.inst.path("card2.mcd.tmpAbC123"), r.stderr)
        self.assertFalse(os.path.exists(self.inst.path("card2.mcd.tmpAbC123")))
        self.assertEqual(os.stat(self.inst.path("card1.mcd")).st_mode & 0o777, 0o444)


class GameConfiguration(Base):
    def test_runtime_values_and_their_environment_overrides(self):
        self.inst.write("game.toml", game_toml(runtime="turbo_loads = false\nidle_skip = true\n"))
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: loaded game config %s (Test Game, )" % self.inst.path("game.toml"), r.stdout)
        self.assertIn('corvane: game.toml [runtime] turbo_loads is DEPRECATED and ignored; load acceleration is off '
                      'unless the player enables the "Fast Loading (host pacing)" mod. Remove the key from game.toml.',
                      r.stdout)
        self.assertIn("corvane: idle_skip enabled\n", r.stdout)
        self.assertIn("corvane: overlay_region_floor = 0x10800 (game text end), text_image_lo = 0x10000", r.stdout)
        self.assertNotIn("[timing]", r.stderr)
        # The scale is gated (the mod gate stays closed): an ungated scale of 8
        # would starve the BIOS's drive start-up, whose poll of the drive's
        # answer counts instructions, and the boot would never start the drive.
        self.inst.write("game.toml", game_toml(runtime="turbo_loads = false\nidle_skip = true\n",
                                               extra="\n[timing]\nguest_cycle_scale_gated = true\n"))
        r = self.inst.run(["--headless"], env={"PSX_IDLE_SKIP": "yes", "PSX_OVERLAY_REGION_FLOOR": "0x80120000",
                                               "PSX_GUEST_CYCLE_SCALE": "8"})
        self.assertIn("corvane: idle_skip disabled (environment override)", r.stdout)
        self.assertIn("corvane: overlay_region_floor = 0x120000 (game text end)", r.stdout)
        self.assertIn("[timing] guest_cycle_scale 8, mod gate (instructions charge 1/8 of their guest cycles; "
                      "VBlank/timers/CD/SPU/DMA unchanged)", r.stderr)
        r = self.inst.run(["--headless"], env={"PSX_OVERLAY_REGION_FLOOR": "0x8000", "PSX_GUEST_CYCLE_SCALE": "-3"})
        self.assertIn("corvane: overlay_region_floor = 0x10800", r.stdout)
        self.assertNotIn("[timing]", r.stderr)

    def test_expected_serials_of_a_multi_disc_game(self):
        one = make_disc(self.inst.root, "disc1.iso", "SLUS_111.11")
        two = make_disc(self.inst.root, "disc2.iso", "SLUS_222.22")
        self.inst.write("game.toml", game_toml(discs=[one, two], extra='disc_serials = ["SLUS-11111", "SLUS-99999"]\n'))
        r = self.inst.run(["--headless"])
        self.assertNotIn("Disc Image Warning", r.stderr)
        r = self.inst.run(["--headless", "--disc", two])
        self.assertIn("does not contain the expected game ID SLUS-99999", r.stderr)
        self.assertEqual(r.returncode, 0)


class SettingsTakeEffect(Base):
    """The settings probe (tests/fixtures/probe) shows in the running guest
    what each setting did: the screen X of a projected vertex (field-of-view
    scale), the ID the pad answers to "enter configuration" (legacy rules)
    and a byte it writes where a game option may be declared."""

    MAGIC = 0x50524F42
    # Screen X of the vertex (100, 50, 1000): 100 * H / 1000 through the
    # GTE's reciprocal division, which lands just below an exact 20 or 40.
    UNSCALED_SX = 19
    POLL_ID = 0x73      # an analog pad answers the command with its poll reply
    LEGACY_ID = 0xF3    # the legacy rules answer with the configuration ID

    def setUp(self):
        super().setUp()
        with open(PROBE_EXE, "rb") as f:
            self.disc = make_disc(self.inst.root, "probe.iso", "SLUS_000.01", exe=f.read())

    def probe(self, extra="", settings=None, env=None):
        self.inst.write("game.toml", game_toml(discs=[self.disc], extra=extra))
        if settings is not None:
            self.inst.write("settings.toml", settings)
        elif os.path.exists(self.inst.path("settings.toml")):
            os.remove(self.inst.path("settings.toml"))
        r = self.inst.run(["--headless"], env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(self.inst.read("psx_cps_exit_trace.json", self.inst.cwd))
        self.assertEqual(doc["final_sp"], "0x800F0140")
        words = [int(w["val"], 16) for w in doc["stack"][:3]]
        self.assertEqual(words[0], self.MAGIC, r.stdout)
        sx = words[1] & 0xFFFF
        return (sx - 0x10000 if sx & 0x8000 else sx), words[2], r

    def test_field_of_view_scale_from_each_source(self):
        cases = [  # (game.toml extra, settings.toml, environment, screen X)
            ("", None, None, self.UNSCALED_SX),
            ("[video]\nfov_scale = 2.0\n", None, None, 10),  # H / 2
            ("[video]\nfov_scale = 2.0\n", "[video]\nfov_scale = 4\n", None, 5),
            ("[video]\nfov_scale = 2.0\n", "[video]\nfov_scale = 4\n", {"PSX_GTE_FOV_SCALE": "0.5"}, 39),
            ("[video]\nfov_scale = 9.0\n", None, None, self.UNSCALED_SX),  # refused: unscaled
        ]
        for extra, settings, env, want in cases:
            with self.subTest(extra=extra, settings=settings, env=env):
                sx, _, _ = self.probe(extra, settings, env)
                self.assertEqual(sx, want)

    def test_controller_settings_reach_the_serial_port(self):
        _, pad_id, r = self.probe()
        self.assertEqual(pad_id, self.POLL_ID)
        self.assertIn("corvane: pad ports: legacy_pad_config=0 multitap_analog=0", r.stdout)
        _, pad_id, r = self.probe("[controller]\nlegacy_pad_config = true\nmultitap_analog = true\n")
        self.assertEqual(pad_id, self.LEGACY_ID)
        self.assertIn("corvane: pad ports: legacy_pad_config=1 multitap_analog=1", r.stdout)
        _, _, r = self.probe("[controller]\nmultitap_analog = true\n", "[controller]\nmultitap_analog = false\n")
        self.assertIn("multitap_analog=0", r.stdout)

    def test_game_options_are_armed_and_saved(self):
        self.inst.write("game_options.toml", '[[option]]\nname = "probe"\naddr = "800F0000"\nsize = 1\n')
        _, _, r = self.probe()
        self.assertIn("corvane: game options persistence armed (1 field(s)) -> %s" % self.inst.path("game.options"),
                      r.stdout)
        self.assertIn(b"\nprobe=42\n", self.inst.read("game.options"))


class OverlayCaches(Base):
    def test_overlay_cache_preparation(self):
        self.inst.write("game.toml", game_toml(runtime='overlay_cache = true\noverlay_backend = "gcc"\n'
                                               'overlay_autocompile_cmd = "python3 compile.py --x"\n'
                                               'overlay_native_block = ["80010000"]\n'))
        r = self.inst.run(["--headless"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: additive overlay capture store = %s (+ .d history)"
                      % self.inst.path("overlay_captures.json"), r.stdout)
        self.assertIn("corvane: overlay native blocklist seeded with 1 entry", r.stdout)
        self.assertIn("corvane: overlay autocompile enabled (gcc); cache=%s; captures=%s"
                      % (self.inst.path("cache"), self.inst.path("overlay_captures.json")), r.stdout)
        r = self.inst.run(["--headless"], env={"PSX_OVERLAY_AUTOCOMPILE_OFF": "1"})
        self.assertIn("corvane: overlay autocompile disabled by environment", r.stdout)
        self.assertNotIn("overlay autocompile enabled", r.stdout)


class PictureSettings(Base):
    def test_renderer_request_and_environment_values(self):
        self.inst.write("game.toml", game_toml(extra='[video]\nrenderer = "opengl"\n'))
        r = self.inst.run(["--headless"], env={"PSX_INTERNAL_RESOLUTION": "4k", "PSX_SUPERSAMPLE": "9"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("corvane: renderer backend requested: software (headless)", r.stdout)
        self.assertIn("corvane: PSX_SUPERSAMPLE=9 not understood (1.0..4.0)", r.stdout)
        self.assertIn("corvane: internal resolution 4K (reference 240 lines): 9x requested", r.stdout)
        self.assertIn("TESSARY_PRECISION geometry=0 perspective=0 cpu_tracking=0 culling=0", r.stdout)
        self.inst.write("settings.toml", '[video]\nrenderer = "vulkan"\n')
        r = self.inst.run(["--headless"], env={"PSX_INTERNAL_RESOLUTION": "huge"})
        self.assertIn("corvane: settings requested Vulkan, but this game does not offer Vulkan in the launcher; "
                      "using OpenGL.", r.stdout)
        self.assertIn("corvane: PSX_INTERNAL_RESOLUTION=huge not understood", r.stdout)
        r = self.inst.run(["--headless", "--renderer", "software"])
        self.assertIn("corvane: renderer backend requested: software\n", r.stdout)


if __name__ == "__main__":
    unittest.main()
