#!/usr/bin/env python3
"""Save states through the program binary. Under Xvfb our program A (it
fills RAM from a seed, draws scene A and spins with interrupts off) runs in
a window; xdotool presses F7, Down three times and Shift+Enter: the menu
saves slot 3 (shown as SLOT 04); F7 again shows the menu with the slot's
thumbnail. The run is killed. Program B, same entry,
drawing scene B, started with PSX_LOAD_SLOT=3 on a disc of its own, shows
scene A in its screenshot and runs on. A slot file with a byte flipped in a
compressed section, a truncated one and one naming PC 0 are each refused
with their line, and B goes on to draw scene B.

    savestate_program_test.py PROGRAM SCENE_A_EXE SCENE_B_EXE MAKE_BOOT_DISC OUTDIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
SCENE_A = os.path.abspath(sys.argv.pop(1))
SCENE_B = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
OUTDIR = os.path.abspath(sys.argv.pop(1))

SLOT_FILE = "state_80010000_slot03.pst"
SCENE_A_BG = (16, 48, 96)
SCENE_B_BG = (128, 32, 128)
MENU_GOLD = (255, 210, 77)
ENV_BASE = {"ASAN_OPTIONS": "detect_leaks=0", "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy",
            "PSX_HOST_REFRESH_HZ": "60"}

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb_images import count_near, crop_to_content, read_png, read_xwd, start_xvfb, write_png  # noqa: E402


def write_game(path, disc):
    with open(path, "w") as f:
        f.write(game_toml("Corvane save states", "DEMO.EXE", [disc]))


def sections(data):
    """(id, flag, payload) of a snapshot's sections."""
    count = struct.unpack_from("<I", data, 28)[0]
    pos, out = 36, []
    for _ in range(count):
        sid, flag, length = struct.unpack_from("<IIQ", data, pos)
        out.append((sid, flag, data[pos + 16:pos + 16 + length]))
        pos += 16 + length
    return out


def inflate(flag, payload):
    return zlib.decompress(payload[4:]) if flag == 1 else payload


class SaveAndLoad(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUTDIR, exist_ok=True)
        cls.tmp = tempfile.mkdtemp(prefix="corvane-savestate-")
        cls.games = {}
        for name, exe in (("a", SCENE_A), ("b", SCENE_B)):
            disc = os.path.join(cls.tmp, "disc_" + name)
            subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, exe], check=True, stdout=subprocess.DEVNULL)
            cls.games[name] = os.path.join(cls.tmp, "game_%s.toml" % name)
            write_game(cls.games[name], os.path.join(disc, "boot.iso"))
        cls.cwd = os.path.join(cls.tmp, "run")
        os.makedirs(cls.cwd)
        fbdir = os.path.join(cls.tmp, "fb")
        os.makedirs(fbdir)
        cls.xvfb, cls.display = start_xvfb(fbdir)
        cls.saved_err = cls.save_slot_3()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=30)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def env(cls, **extra):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.cwd, "DISPLAY": ":%d" % cls.display,
                **ENV_BASE, **extra}

    @classmethod
    def slot_path(cls):
        for root, _, files in os.walk(cls.cwd):
            if SLOT_FILE in files:
                return os.path.join(root, SLOT_FILE)
        return None

    @classmethod
    def save_slot_3(cls):
        """Program A in a window; the menu saves slot 3; then kill -9."""
        proc = subprocess.Popen([PROGRAM, "--memcard-dir", cls.cwd, "--game", cls.games["a"]], cwd=cls.cwd,
                                env=cls.env(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        xdo = {"DISPLAY": ":%d" % cls.display, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        try:
            window = None
            deadline = time.time() + 60
            while window is None and time.time() < deadline and proc.poll() is None:
                r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], env=xdo,
                                   capture_output=True, text=True)
                ids = r.stdout.split()
                window = ids[0] if ids else None
                time.sleep(0.2)
            if window is None:
                return "no window"
            time.sleep(2.0)  # scene A is drawn and the program spins
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=xdo, capture_output=True)
            saved = None
            for _ in range(3):
                for keys in (["F7"], ["Down"], ["Down"], ["Down"], ["shift+Return"]):
                    subprocess.run(["xdotool", "key", "--delay", "60"] + keys, env=xdo, capture_output=True)
                    time.sleep(0.4)
                deadline = time.time() + 10
                while saved is None and time.time() < deadline:
                    saved = cls.slot_path()
                    time.sleep(0.1)
                if saved:
                    break
            # F7 again: the menu shows the slot's time and thumbnail.
            time.sleep(0.5)
            subprocess.run(["xdotool", "key", "F7"], env=xdo, capture_output=True)
            time.sleep(1.5)
            cls.menu_screen = os.path.join(cls.tmp, "menu.xwd")
            shutil.copyfile(os.path.join(cls.tmp, "fb", "Xvfb_screen0"), cls.menu_screen)
        finally:
            proc.kill()
            _, err = proc.communicate()
        return err

    def run_b(self, name, **extra):
        """Program B in a hidden window with PSX_LOAD_SLOT=3; its screenshot at frame 200."""
        cwd = self.cwd
        shot = os.path.join(cwd, "screenshots", name + ".png")
        env = self.env(PSX_LOAD_SLOT="3", PSX_PRESENT_SHOT=name + ".png", PSX_PRESENT_SHOT_FRAME="200", **extra)
        proc = subprocess.Popen([PROGRAM, "--hidden-window", "--memcard-dir", cwd, "--game", self.games["b"]], cwd=cwd,
                                env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 90
        while time.time() < deadline and proc.poll() is None and not os.path.exists(shot):
            time.sleep(0.1)
        time.sleep(0.3)
        proc.kill()
        out, err = proc.communicate()
        self.assertTrue(os.path.exists(shot), out[-2000:] + err[-3000:])
        w, h, rows = read_png(shot)
        return out, err, w * h, rows

    def test_1_saved_from_the_menu(self):
        path = self.slot_path()
        self.assertIsNotNone(path, self.saved_err[-3000:])
        self.assertIn("savestate: SAVED slot 3 @ pc=0x", self.saved_err)
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(struct.unpack_from("<III", data, 0)[0:2], (0x50535842, 9))
        self.assertEqual(struct.unpack_from("<I", data, 12)[0], 0x80010000)
        ids = [s[0] for s in sections(data)]
        self.assertEqual(ids, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14, 18, 21, 20])
        thumb = path[:-4] + ".thumb"
        self.assertEqual(os.path.getsize(thumb), 49164)
        with open(thumb, "rb") as f:
            pixels = struct.unpack("<12288I", f.read()[12:])
        scene_a = sum(1 for p in pixels if (p >> 16 & 255, p >> 8 & 255, p & 255) == SCENE_A_BG)
        self.assertGreater(scene_a, len(pixels) // 2)

    def test_1_menu_shows_the_saved_slot(self):
        w, h, rows = crop_to_content(*read_xwd(self.menu_screen))
        write_png(os.path.join(OUTDIR, "menu.png"), w, h, rows)
        self.assertGreater(count_near(rows, MENU_GOLD, 20), w * h // 500)
        # The thumbnail of slot 4 (the selected, middle row) shows scene A.
        self.assertGreater(count_near(rows, SCENE_A_BG, 20), w * h // 50)

    def test_2_loaded_at_start_shows_scene_a(self):
        out, err, area, rows = self.run_b("loaded")
        self.assertIn("corvane: PSX_LOAD_SLOT=3 staged", out)
        self.assertIn("savestate: LOADED slot 3 -> resuming pc=0x", err)
        self.assertGreater(count_near(rows, SCENE_A_BG), area // 2, err[-3000:])
        self.assertLess(count_near(rows, SCENE_B_BG), area // 100)

    def test_3_bad_states_are_refused_and_b_runs_on(self):
        path = self.slot_path()
        with open(path, "rb") as f:
            good = f.read()
        secs = sections(good)
        ram_at = 36 + 16 + len(secs[0][2]) + 16 + 100
        flipped = bytearray(good)
        flipped[ram_at] ^= 0xFF
        cpu = bytearray(inflate(secs[0][1], secs[0][2]))
        struct.pack_into("<I", cpu, 128, 0)
        pc0 = bytearray(good[:36])
        for sid, flag, payload in secs:
            if sid == 1:
                payload, flag = bytes(cpu), 0
            pc0 += struct.pack("<IIQ", sid, flag, len(payload)) + payload
        cases = [("flipped", bytes(flipped), "savestate: LOAD FAILED slot 3 "),
                 ("truncated", good[:len(good) // 2], "savestate: LOAD FAILED slot 3 "),
                 ("pc0", bytes(pc0), "resume pc=0x00000000 (null/undispatchable)")]
        try:
            for name, data, line in cases:
                with self.subTest(name):
                    with open(path, "wb") as f:
                        f.write(data)
                    out, err, area, rows = self.run_b(name)
                    self.assertIn(line, err)
                    self.assertNotIn("savestate: LOADED", err)
                    self.assertIn("ss_scene: B drawn", out + err)
                    self.assertGreater(count_near(rows, SCENE_B_BG), area // 2)
        finally:
            with open(path, "wb") as f:
                f.write(good)


if __name__ == "__main__":
    unittest.main()
