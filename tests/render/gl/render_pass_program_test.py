#!/usr/bin/env python3
"""Render passes, stereo and the OpenXR layer in the running program with the
OpenGL renderer under a private Xvfb, seen over the debug port: with a GL
context stereo eyes are available (status 0) and in-between passes wait for
an interpolation source (status 1); the debug refusal switch makes stereo
refused (status 2) and back; local views need a netplay session (status 4);
the OpenXR layer refuses to switch on and reports itself not compiled; a
stereo dump folder is made inside debug_out/.

    render_pass_program_test.py PROGRAM PADLOG_EXE MAKE_BOOT_DISC TOOLS_DIR
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import game_toml  # noqa: E402
from xvfb_images import start_display  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
PADLOG = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
import debug_client  # noqa: E402


class RenderPassProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.display = start_display()
        cls.tmp = tempfile.mkdtemp(prefix="corvane-passes-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, PADLOG], check=True, stdout=subprocess.DEVNULL)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("render passes", "DEMO.EXE", [os.path.join(disc, "boot.iso")]))
        cls.port = debug_client.free_port()
        cls.err_path = os.path.join(cls.tmp, "stderr.txt")
        cls.err = open(cls.err_path, "wb")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.tmp, "DISPLAY": cls.display,
               "SDL_AUDIO_DRIVER": "dummy"}
        cls.proc = subprocess.Popen([PROGRAM, "--hidden-window", "--renderer", "opengl", "--game", game, "--debug-port", str(cls.port)],
                                    cwd=cls.tmp, env=env, stdout=subprocess.DEVNULL, stderr=cls.err)
        debug_client.wait_listening(cls.port, cls.proc)
        # Passes are shed while presentation runs ahead (the boot's turbo):
        # wait for the guest's own frames.
        deadline = time.time() + 120
        while time.time() < deadline and cls.proc.poll() is None and b"tty: pad " not in cls.stderr():
            time.sleep(0.1)

    @classmethod
    def stderr(cls):
        with open(cls.err_path, "rb") as f:
            return f.read()

    @classmethod
    def tearDownClass(cls):
        cls.proc.kill()
        cls.proc.wait()
        cls.err.close()
        cls.xvfb.send_signal(signal.SIGTERM)
        cls.xvfb.wait()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def ask(self, line):
        return debug_client.request(self.port, line)

    def test_statuses_follow_the_renderer_and_the_refusal_switch(self):
        self.assertEqual(self.ask('{"cmd":"stereo_stats","id":1}')["status"], 0)
        stats = self.ask('{"cmd":"render_pass_stats","id":2}')
        self.assertEqual(stats["status"], 1)
        self.assertEqual(stats["local_status"], 4)
        self.assertEqual(stats["disabled"], 0)
        refuse = self.ask('{"cmd":"render_pass_refuse","id":3,"on":1}')
        self.assertEqual(refuse["on"], 1)
        self.assertEqual(self.ask('{"cmd":"stereo_stats","id":4}')["status"], 2)
        self.ask('{"cmd":"render_pass_refuse","id":5,"on":0}')
        self.assertEqual(self.ask('{"cmd":"stereo_stats","id":6}')["status"], 0)

    def test_openxr_reports_itself_not_compiled(self):
        refused = self.ask('{"cmd":"openxr_control","id":7,"enable":1}')
        self.assertEqual(refused, {"id": 7, "ok": False, "error": "OpenXR enable refused (not compiled or rendering)"})
        off = self.ask('{"cmd":"openxr_control","id":8,"enable":0}')
        self.assertEqual((off["ok"], off["compiled"], off["running"], off["stage"]), (True, 0, 0, "not_compiled"))

    def test_stereo_dump_folder_is_inside_debug_out(self):
        self.assertEqual(self.ask('{"cmd":"stereo_dump","id":9,"path":"eyes/run1","count":2}'),
                         {"id": 9, "ok": True, "count": 2})
        self.assertTrue(os.path.isdir(os.path.join(self.tmp, "debug_out", "eyes", "run1")))
        self.assertFalse(self.ask('{"cmd":"stereo_dump","id":10,"path":"../eyes"}')["ok"])


if __name__ == "__main__":
    unittest.main()
