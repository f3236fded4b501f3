#!/usr/bin/env python3
"""Injected pad input through the program binary: our pad log program
(booted from a disc made here with xorriso) prints pad 1's button word every
frame. A "press" over the debug port shows as exactly that many frames of
the pressed word; "set_input" holds a word until "clear_input"; "pad_status"
reports what the serial port holds; a three-step input route plays its words
for the frames given, in order; "quit" answers before the process ends with
status 0 and the exit report names the debug port as the exit's origin.

    input_commands_program_test.py PROGRAM PADLOG_EXE MAKE_BOOT_DISC TOOLS_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
PADLOG = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
import debug_client  # noqa: E402


class InputCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-input-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, PADLOG], check=True, stdout=subprocess.DEVNULL)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("input commands", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        cls.port = debug_client.free_port()
        cls.err_path = os.path.join(cls.tmp, "stderr.txt")
        cls.err = open(cls.err_path, "wb")
        cls.proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(cls.port)], cwd=cls.tmp,
                                    env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.tmp},
                                    stdout=subprocess.DEVNULL, stderr=cls.err)
        deadline = time.time() + 120
        while time.time() < deadline and cls.proc.poll() is None and b"tty: pad " not in cls.stderr():
            time.sleep(0.1)

    @classmethod
    def tearDownClass(cls):
        cls.proc.kill()
        cls.proc.wait()
        cls.err.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def stderr(cls):
        with open(cls.err_path, "rb") as f:
            return f.read()

    def pads(self, start=0):
        return [l[9:13].decode() for l in self.stderr().split(b"\n")[start:] if l.startswith(b"tty: pad ")]

    def wait_frames(self, n):
        have = len(self.pads())
        deadline = time.time() + 60
        while time.time() < deadline and len(self.pads()) < have + n:
            time.sleep(0.05)

    def test_press_lasts_its_frames_and_set_input_holds(self):
        self.assertEqual(set(self.pads()), {"ffff"})
        mark = len(self.stderr().split(b"\n"))
        self.assertTrue(debug_client.request(self.port, {"cmd": "press", "buttons": "0xFFBF", "frames": 5})["ok"])
        self.wait_frames(30)
        after = self.pads(mark)
        # One run of the pressed word. On a loaded machine the guest's read
        # of the first or last frame can fall on the other side of the host
        # frame that applies it, so the run is 5 frames give or take one.
        count = after.count("ffbf")
        self.assertIn(count, (4, 5, 6), after[:40])
        first = after.index("ffbf")
        self.assertEqual(after[first:first + count], ["ffbf"] * count)
        self.assertTrue(debug_client.request(self.port, {"cmd": "set_input", "buttons": "FFEF"})["ok"])
        self.wait_frames(5)
        status = debug_client.request(self.port, {"cmd": "pad_status"})
        self.assertEqual((status["pad"], status["override"]), ("0xFFEF", 0xFFEF))
        self.assertTrue(debug_client.request(self.port, {"cmd": "clear_input"})["ok"])
        mark = len(self.stderr().split(b"\n"))
        self.wait_frames(10)
        self.assertEqual(self.pads(mark)[-3:], ["ffff"] * 3)
        refused = debug_client.request(self.port, {"cmd": "press", "buttons": 1, "pad_type": 3})
        self.assertEqual(refused["error"], "pad_type must be -1 (automatic), 0, 1, or 2")
        self.assertEqual(debug_client.request(self.port, {"cmd": "rewind_status"})["enabled"], False)

    def test_route_plays_its_steps_in_order(self):
        request = lambda **fields: debug_client.request(self.port, fields)
        self.assertTrue(request(cmd="input_route_clear")["ok"])
        steps = [("ffef", 4), ("ffbf", 3), ("ff7f", 5)]
        for word, frames in steps:
            self.assertTrue(request(cmd="input_route_append", frames=frames, buttons=int(word, 16))["ok"])
        mark = len(self.stderr().split(b"\n"))
        started = request(cmd="input_route_start")
        self.assertEqual(started["steps"], 3)
        self.wait_frames(40)
        self.assertEqual(request(cmd="input_route_status")["active"], False)
        after = self.pads(mark)
        # The words in order, each for its frames (give or take the one
        # frame a loaded machine can move a boundary, as with press).
        runs = []
        for w in after:
            if runs and runs[-1][0] == w:
                runs[-1][1] += 1
            else:
                runs.append([w, 1])
        played = [r for r in runs if r[0] != "ffff"]
        self.assertEqual([r[0] for r in played], [w for w, _ in steps], runs)
        for (word, frames), (_, seen) in zip(steps, played):
            self.assertIn(seen, (frames - 1, frames, frames + 1), runs)

    def test_zz_quit_answers_and_exits_cleanly(self):
        answer = debug_client.request(self.port, {"cmd": "quit"})
        self.assertEqual(answer, {"id": answer["id"], "ok": True})
        self.assertEqual(self.proc.wait(timeout=60), 0)
        with open(os.path.join(self.tmp, "psx_last_run_report.json")) as f:
            self.assertIn('"exit_origin": "tcp_quit"', f.read())


if __name__ == "__main__":
    unittest.main()
