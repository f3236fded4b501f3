#!/usr/bin/env python3
"""The card debug commands seen from outside: the program binary boots our
driver program (built to spin when done) from a disc made here with
xorriso; it writes card frames through the kernel's card driver. With a
debug port the test picks, card_buffer_dump of a written frame equals the
bytes the program wrote, card_txn_dump shows the write command with its
sector, and the serial-port trace and interrupt ring hold the bytes.

    card_commands_program_test.py PROGRAM DRV_SPIN_EXE TOOLS_DIR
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
DRV_EXE = os.path.abspath(sys.argv.pop(1))
TOOLS = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "..", "fixtures", "biosdrv"))
import debug_client  # noqa: E402
import make_drv_disc  # noqa: E402

FRAME = 0x3F0


def frame_data(frame):
    return bytes((frame * 3 + i * 5) & 0xFF for i in range(128))


class CardCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-cardcmd-")
        disc, _ = make_drv_disc.make_disc(cls.tmp, DRV_EXE)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("card commands", "DRV.EXE", [disc]))
        cards = os.path.join(cls.tmp, "cards")
        os.makedirs(cards)
        cls.port = debug_client.free_port()
        cls.err_path = os.path.join(cls.tmp, "stderr.txt")
        cls.err = open(cls.err_path, "wb")
        cls.proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--memcard-dir", cards, "--debug-port",
                                     str(cls.port)], cwd=cls.tmp,
                                    env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.tmp},
                                    stdout=subprocess.DEVNULL, stderr=cls.err)
        deadline = time.time() + 240
        while time.time() < deadline and cls.proc.poll() is None:
            with open(cls.err_path, "rb") as f:
                if b"tty: card: done" in f.read():
                    break
            time.sleep(0.2)

    @classmethod
    def tearDownClass(cls):
        cls.proc.kill()
        cls.proc.wait()
        cls.err.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def ask(self, **fields):
        answer = debug_client.request(self.port, fields)
        self.assertIsNotNone(answer)
        self.assertTrue(answer.get("ok"), answer)
        return answer

    def test_written_frame_and_its_transaction(self):
        with open(self.err_path, "rb") as f:
            self.assertIn(b"tty: card: done", f.read())
        dump = self.ask(cmd="card_buffer_dump", slot=0, offset=FRAME * 128, len=128)
        self.assertEqual(bytes.fromhex(dump["hex"]), frame_data(FRAME))
        txns = self.ask(cmd="card_txn_dump", count=256, slot=0)
        writes = [t for t in txns["entries"] if t["cmd"] == "0x57" and t["sector"] == "0x%04X" % FRAME]
        self.assertTrue(writes, [(t["cmd"], t["sector"]) for t in txns["entries"]])
        self.assertEqual(writes[0]["end_reason"], "success")
        self.assertEqual(self.ask(cmd="card_txn_dump", slot=1)["emitted"], 0)
        status = self.ask(cmd="mc_status")
        self.assertTrue(status["slot0"]["present"])
        trace = self.ask(cmd="sio_trace", count=8)
        self.assertEqual(trace["count"], 8)
        first = trace["entries"][0]["seq"]
        window = self.ask(cmd="sio_trace_window", seq=first, before=0, after=3)
        self.assertEqual([e["seq"] for e in window["entries"]], [first, first + 1, first + 2, first + 3])
        irqs = self.ask(cmd="sio_irq_dump", count=16, src=1)
        self.assertTrue(all(e["src"] == "card" for e in irqs["entries"]))
        self.assertGreater(self.ask(cmd="sio_state")["mc_cmds"], 0)


if __name__ == "__main__":
    unittest.main()
