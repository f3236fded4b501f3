#!/usr/bin/env python3
"""Save states through the debug port. Under Xvfb our program A (it fills
RAM from a seed, draws scene A and spins with interrupts off) runs with the
OpenGL renderer and a debug port the test picks: "savestate" saves slot 3
(savestate_status "last_ok":1), the run is killed with -9, a new run loads
slot 3 through "savestate" (savestate_status shows the load) and saves
slot 4, whose RAM and VRAM sections equal slot 3's. The new run is program B
(same entry, other RAM seed and scene), so only the load makes them equal.

    savestate_commands_program_test.py PROGRAM SCENE_A_EXE SCENE_B_EXE MAKE_BOOT_DISC TOOLS_DIR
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

PROGRAM = os.path.abspath(sys.argv.pop(1))
SCENE_A = os.path.abspath(sys.argv.pop(1))
SCENE_B = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
TOOLS = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, TOOLS)
import debug_client  # noqa: E402
from guest_game import game_toml  # noqa: E402
from xvfb_images import start_xvfb  # noqa: E402

RAM, VRAM = 2, 8
ENV_BASE = {"ASAN_OPTIONS": "detect_leaks=0", "SDL_VIDEO_DRIVER": "x11", "SDL_AUDIO_DRIVER": "dummy",
            "PSX_HOST_REFRESH_HZ": "60"}


def sections(data):
    """{id: payload inflated} of a snapshot's sections."""
    count = struct.unpack_from("<I", data, 28)[0]
    pos, out = 36, {}
    for _ in range(count):
        sid, flag, length = struct.unpack_from("<IIQ", data, pos)
        payload = data[pos + 16:pos + 16 + length]
        out[sid] = zlib.decompress(payload[4:]) if flag == 1 else payload
        pos += 16 + length
    return out


class SaveStateCommands(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="corvane-sscmd-")
        self.games = {}
        for name, exe in (("a", SCENE_A), ("b", SCENE_B)):
            disc = os.path.join(self.tmp, "disc_" + name)
            subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, exe], check=True, stdout=subprocess.DEVNULL)
            self.games[name] = os.path.join(self.tmp, "game_%s.toml" % name)
            with open(self.games[name], "w") as f:
                f.write(game_toml("Corvane save state commands", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        self.cwd = os.path.join(self.tmp, "run")
        os.makedirs(self.cwd)
        fbdir = os.path.join(self.tmp, "fb")
        os.makedirs(fbdir)
        self.xvfb, self.display = start_xvfb(fbdir)

    def tearDown(self):
        self.xvfb.terminate()
        self.xvfb.wait(timeout=30)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, game):
        port = debug_client.free_port()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.cwd, "DISPLAY": ":%d" % self.display,
               **ENV_BASE}
        err = open(os.path.join(self.tmp, "stderr.txt"), "ab")
        proc = subprocess.Popen([PROGRAM, "--hidden-window", "--renderer", "opengl", "--memcard-dir", self.cwd,
                                 "--game", self.games[game], "--debug-port", str(port)], cwd=self.cwd, env=env,
                                stdout=subprocess.DEVNULL, stderr=err)
        err.close()
        self.assertTrue(debug_client.wait_listening(port, proc, 120), self.log())
        time.sleep(2.0)  # scene A is drawn and the program spins
        return proc, port

    def log(self):
        with open(os.path.join(self.tmp, "stderr.txt"), "rb") as f:
            return f.read().decode(errors="replace")[-3000:]

    def ask(self, port, **fields):
        answer = debug_client.request(port, fields)
        self.assertIsNotNone(answer)
        self.assertTrue(answer.get("ok"), answer)
        return answer

    def finish(self, port, generation):
        """Waits until the queued request has run; returns the status."""
        deadline = time.time() + 30
        while time.time() < deadline:
            status = self.ask(port, cmd="savestate_status")
            if status["generation"] > generation and not status["pending"]:
                return status
            time.sleep(0.1)
        self.fail("request never finished: " + self.log())

    def request(self, port, op, slot):
        generation = self.ask(port, cmd="savestate_status")["generation"]
        self.assertEqual(self.ask(port, cmd="savestate", op=op, slot=slot)["slot"], slot)
        status = self.finish(port, generation)
        self.assertEqual((status["last_ok"], status["last_op"], status["last_slot"]), (1, op, slot), status)

    def slot(self, n):
        name = "state_80010000_slot%02d.pst" % n
        for root, _, files in os.walk(self.cwd):
            if name in files:
                with open(os.path.join(root, name), "rb") as f:
                    return sections(f.read())
        self.fail("no " + name)

    def test_save_kill_restart_load_then_save_again(self):
        proc, port = self.start("a")
        try:
            self.request(port, "save", 3)
        finally:
            proc.kill()  # SIGKILL
            proc.wait()
        proc, port = self.start("b")
        try:
            self.request(port, "save", 5)  # program B's own state differs
            self.request(port, "load", 3)
            self.request(port, "save", 4)
        finally:
            proc.kill()
            proc.wait()
        three, four, b_own = self.slot(3), self.slot(4), self.slot(5)
        self.assertEqual(len(three[RAM]), 2 * 1024 * 1024)
        self.assertNotEqual(b_own[RAM], three[RAM])
        self.assertNotEqual(b_own[VRAM], three[VRAM])
        self.assertEqual(three[RAM], four[RAM])
        self.assertEqual(three[VRAM], four[VRAM])


if __name__ == "__main__":
    unittest.main()
