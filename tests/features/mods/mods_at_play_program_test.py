#!/usr/bin/env python3
"""Runs the real program headless on a disc made here whose executable is our
file program: a selected package patches the program's text in guest RAM at
its entry (main_exe write) and overlays the start of a disc file (disc_user
overlay); the program's tty shows both. A wrong guard boots unmodified, and
the bundled bezel package without artwork says so, and a state saved through
the debug server before the entry gets the plan reapplied when loaded in a new
run. Our mods probe shows the bundled CD speed and 8 MiB RAM packages taking
effect.

    mods_at_play_program_test.py PROGRAM FILE_EXE BIOS_IMAGE BUNDLED_DIR PROBE_EXE
"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml, install_program  # noqa: E402
import debug_client  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
FILE_EXE = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))
BUNDLED = os.path.abspath(sys.argv.pop(1))
PROBE_EXE = os.path.abspath(sys.argv.pop(1))

SECTOR = 2048
SYSTEM_CNF = b"BOOT = cdrom:\\FILE.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n"
DATA = bytes((i * 7 + i // 251) & 0xFF for i in range(5000))
OVERLAY = bytes(range(0xA0, 0xB0))
REPLACE = b"MEMCPY OK"
LINE_CYCLES = 2146  # one horizontal line of an NTSC frame
FRAME_LINES = 263


def digest(data):
    s = 0
    for b in data:
        s = (s * 31 + b) & 0xFFFFFFFF
    return s


def make_disc(folder, exe):
    staging = os.path.join(folder, "staging")
    os.makedirs(os.path.join(staging, "DIR"))
    files = {"SYSTEM.CNF": SYSTEM_CNF, "FILE.EXE": exe, "DATA.BIN": DATA, "DIR/A.TXT": b"alpha",
             "DIR/B.TXT": b"hello, disc", "DIR/C.BIN": bytes(range(256)) * 11 + bytes(184),
             "BIG.BIN": bytes(i & 0xFF for i in range(200 * SECTOR))}
    for name, data in files.items():
        with open(os.path.join(staging, name), "wb") as f:
            f.write(data)
    iso = os.path.join(folder, "file.iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "--norock", "-V", "FILE TEST",
                    "-o", iso, staging], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(staging)
    with open(iso, "rb") as f:
        image = f.read()
    return iso, image


def file_lba(image, name):
    root = image[16 * SECTOR + 156:16 * SECTOR + 156 + 34]
    lba, size = struct.unpack_from("<I", root, 2)[0], struct.unpack_from("<I", root, 10)[0]
    data, at = image[lba * SECTOR:lba * SECTOR + size], 0
    while at < len(data):
        n = data[at]
        if n == 0:
            at = (at // SECTOR + 1) * SECTOR
            continue
        if data[at + 33:at + 33 + data[at + 32]].split(b";")[0] == name:
            return struct.unpack_from("<I", data, at + 2)[0]
        at += n
    raise AssertionError(name)


class ModsAtPlay(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.dir = os.path.join(self.root, "install")
        self.exe = install_program(self.dir, PROGRAM, BIOS_IMAGE)
        shutil.copytree(BUNDLED, os.path.join(self.dir, "mods", "bundled"))
        with open(FILE_EXE, "rb") as f:
            self.guest = f.read()
        self.disc, self.image = make_disc(self.root, self.guest)
        self.game = os.path.join(self.root, "game.toml")
        with open(self.game, "w") as f:
            f.write(game_toml("file program", "FILE.EXE", [self.disc]))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, data):
        path = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)

    def run_program(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}
        r = subprocess.run([self.exe, "--headless", "--game", self.game], capture_output=True, text=True,
                           cwd=self.root, env=env, timeout=300)
        tty = [l[len("tty: "):] for l in r.stderr.splitlines() if l.startswith("tty: ")]
        return r, tty

    def select(self, package, feature, values=""):
        self.write("mods/state.toml", 'format_version = 2\n[[package]]\nid = "%s"\nenabled = true\n[[feature]]\n'
                   'package_id = "%s"\nid = "%s"\nenabled = true\n%s' % (package, package, feature, values))

    def probe(self):
        """Runs the mods probe as the game; its tty lines by their first word."""
        with open(PROBE_EXE, "rb") as f:
            self.guest = f.read()
        self.disc, self.image = make_disc(self.root, self.guest)
        r, tty = self.run_program()
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        return r, {l.split(":")[0]: l.split(": ", 1)[1] for l in tty if l.startswith(("ram:", "cdread:"))}

    def package(self, guard, how):
        """The package patching "memcpy ok" and overlaying DATA.BIN, bundled or
        installed from a ZIP archive with --install-mod; its plan fingerprint."""
        text_at = self.guest.index(b"memcpy ok")
        address = 0x80010000 + text_at - 0x800
        offset = file_lba(self.image, b"DATA.BIN") * SECTOR
        disc_sha = hashlib.sha256(self.image).hexdigest()
        manifest = ('format_version = 5\nid = "playmod"\nversion = "1.0.0"\nname = "Play"\n[[target]]\n'
                    'game_id = "*"\ndisc_sha256 = "%s"\n[[feature]]\nid = "main"\nname = "Main"\n'
                    '[[patch]]\nfeature = "main"\ntarget = "main_exe"\naddress = 0x%08X\nexpected = "%s"\n'
                    'replace = "%s"\n[[overlay]]\nfeature = "main"\ntarget = "disc_user"\noffset = %d\n'
                    'file = "payload.bin"\nsha256 = "%s"\n'
                    % (disc_sha, address, guard.hex(), REPLACE.hex(), offset, hashlib.sha256(OVERLAY).hexdigest()))
        if how == "bundled":
            self.write("mods/bundled/playmod/1.0.0/payload.bin", OVERLAY)
            self.write("mods/bundled/playmod/1.0.0/manifest.toml", manifest)
        else:
            archive = os.path.join(self.root, "playmod.zip")
            with zipfile.ZipFile(archive, "w", compression=zipfile.ZIP_DEFLATED) as z:
                z.writestr("manifest.toml", manifest)
                z.writestr("payload.bin", OVERLAY)
            r = subprocess.run([self.exe, "--install-mod", archive], capture_output=True, text=True, cwd=self.root,
                               env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
        self.select("playmod", "main")
        canonical = ("source_disc=%s\nplaymod@1.0.0\nfeature:main=enabled\nmain_exe@%x:%s>%s:playmod:main\n"
                     "disc_user_overlay@%x:%s::playmod:main\n"
                     % (disc_sha, address, guard.hex(), REPLACE.hex(), offset, hashlib.sha256(OVERLAY).hexdigest()))
        return hashlib.sha256(canonical.encode()).hexdigest()

    def test_the_plan_patches_the_program_and_the_disc_file(self):
        fp = self.package(b"memcpy ok", "bundled")
        r, tty = self.run_program()
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        self.assertIn("corvane: applied mod plan %s\n" % fp, r.stdout)
        self.assertIn("copy: MEMCPY OK", tty)
        overlaid = OVERLAY + DATA[len(OVERLAY):]
        self.assertIn("read: 2048 %08x %02x %02x" % (digest(overlaid[:2048]), overlaid[0], overlaid[2047]), tty)

    def test_a_state_saved_before_the_entry_gets_the_plan_reapplied(self):
        # Zeros appended to the program keep the BIOS loading it well after
        # the patched text is in RAM: a save taken then is before the entry.
        pad = 1700 * 1024  # the most that still fits below the stack
        exe = bytearray(self.guest) + bytes(pad)
        struct.pack_into("<I", exe, 0x1C, struct.unpack_from("<I", exe, 0x1C)[0] + pad)
        self.guest = bytes(exe)
        self.disc, self.image = make_disc(self.root, self.guest)
        fp = self.package(b"memcpy ok", "bundled")
        text = 0x80010000 + self.guest.index(b"memcpy ok") - 0x800
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root}
        port = debug_client.free_port()
        err_path = os.path.join(self.root, "save_run.err")
        with open(err_path, "wb") as err:
            proc = subprocess.Popen([self.exe, "--headless", "--game", self.game, "--debug-port", str(port)],
                                    cwd=self.root, env=env, stdout=subprocess.DEVNULL, stderr=err)
            try:
                self.assertTrue(debug_client.wait_listening(port, proc))
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline:
                    answer = debug_client.request(port, {"cmd": "read_ram", "addr": "0x%08X" % text, "len": 9})
                    if bytes.fromhex(answer["hex"]) == b"memcpy ok":
                        break
                    time.sleep(0.005)
                self.assertTrue(debug_client.request(port, {"cmd": "savestate", "op": "save", "slot": 0})["ok"])
                saved = None
                while saved is None and time.monotonic() < deadline and proc.poll() is None:
                    with open(err_path) as f:
                        saved = re.search(r"savestate: SAVED slot 0 @ pc=0x([0-9A-F]{8})", f.read())
                    time.sleep(0.02)
            finally:
                proc.kill()
                proc.wait()
        self.assertIsNotNone(saved)
        self.assertEqual(int(saved.group(1), 16) >> 20, 0xBFC, "saved in the BIOS, before the entry")
        env["PSX_LOAD_SLOT"] = "0"
        r = subprocess.run([self.exe, "--headless", "--game", self.game], capture_output=True, text=True,
                           cwd=self.root, env=env, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        self.assertIn("corvane: reapplied mod plan %s after savestate restore\n" % fp, r.stdout)
        self.assertNotIn("corvane: applied mod plan", r.stdout)  # the restored entry is not patched twice
        self.assertIn("tty: copy: MEMCPY OK", r.stderr.splitlines())

    def test_a_wrong_guard_boots_unmodified(self):
        fp = self.package(b"memcpy OK", "installed")
        r, tty = self.run_program()
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        self.assertRegex(r.stderr, r"corvane: mod plan %s rejected at 0x[0-9A-F]{8} \(expected-byte guard "
                                   r"failed; booting unmodified\)\n" % fp)
        self.assertNotIn("applied mod plan", r.stdout)
        self.assertIn("copy: memcpy ok", tty)
        overlaid = OVERLAY + DATA[len(OVERLAY):]  # the disc changes stay
        self.assertIn("read: 2048 %08x %02x %02x" % (digest(overlaid[:2048]), overlaid[0], overlaid[2047]), tty)

    def test_bezel_without_artwork_says_so(self):
        self.select("psx.enhancement.bezel", "bezel")
        r, _ = self.run_program()
        self.assertEqual(r.returncode, 0, r.stderr[-3000:])
        self.assertIn("corvane: bezel artwork enabled with no image selected\n", r.stdout)
        self.assertNotIn("mod manifest ignored", r.stderr)

    def test_instant_cd_speed_reads_much_faster(self):
        _, plain = self.probe()
        size, lines = (int(v) for v in plain["cdread"].split())
        self.assertEqual(size, 200 * SECTOR)
        # Inside the timed call the BIOS makes three reads (a sector of the
        # volume descriptor, one of the directories, then the file) and ends
        # each with Pause. What the drive never speeds up sets the floor: each Pause's
        # second response (1,124,584 cycles at double speed and a few hundred
        # more for the position) and the 5,000 cycles between posting each
        # sector's data-ready and raising the interrupt, which the instant
        # reader waits for before counting down the next sector (564,480
        # cycles a frame / the budget). Above the floor there is only the
        # BIOS's own command and interrupt work, well under a frame.
        for budget in (32, 256):
            with self.subTest(budget=budget):
                self.select("psx.enhancement.cd-speed", "cd-speed",
                            "[feature.values]\ninstant = true\ninstant_budget = %d\n" % budget)
                _, fast = self.probe()
                fast_size, fast_lines = (int(v) for v in fast["cdread"].split())
                self.assertEqual(fast_size, 200 * SECTOR)
                floor = (3 * 1124584 + 200 * (564480 // budget + 5000)) // LINE_CYCLES
                self.assertGreaterEqual(fast_lines, floor, (plain, fast))
                self.assertLess(fast_lines, floor + FRAME_LINES, (plain, fast))
                # About 6 times faster at the default budget. At the package's
                # largest, 256, the floor is 2,244 lines while a tenth of the
                # real-speed read is about 2,325: the BIOS's own work leaves
                # it just above a tenth, below a ninth.
                self.assertLess(fast_lines * (5 if budget == 32 else 9), lines, (plain, fast))

    def test_the_8mb_package_gives_the_guest_8_mib(self):
        _, plain = self.probe()
        self.assertEqual(plain["ram"], "2 MiB")
        self.select("psx.enhancement.8mb-ram", "8mb-ram")
        _, big = self.probe()
        self.assertEqual(big["ram"], "8 MiB")


if __name__ == "__main__":
    unittest.main()
