#!/usr/bin/env python3
"""The device debug commands seen from outside: the program binary boots our
device-state program from a disc made here with xorriso (it programs root
counter 1 with a target and its interrupt, sets the interrupt mask and
spins), with a debug port the test picks. The CD-ROM sector history and the
CD-ROM DMA history name the sectors of SYSTEM.CNF and of the executable at
the LBAs xorriso reports; the timer, interrupt, DMA and drive reports show
what the program wrote; the clears empty their rings.

    device_commands_program_test.py PROGRAM DEVSTATE_EXE MAKE_BOOT_DISC TOOLS_DIR
"""

import csv
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from guest_game import game_toml  # noqa: E402
import zlib

PROGRAM = os.path.abspath(sys.argv.pop(1))
DEVSTATE = os.path.abspath(sys.argv.pop(1))
MAKE_BOOT_DISC = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
import debug_client  # noqa: E402


def file_lbas(iso):
    """{name: (first lba, sectors)} of the image's files, as xorriso reports them."""
    r = subprocess.run(["xorriso", "-indev", iso, "-find", "/", "-type", "f", "-exec", "report_lba"],
                       capture_output=True, text=True, check=True)
    out = {}
    for line in (r.stdout + r.stderr).splitlines():
        m = re.match(r"File data lba:\s+\d+\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*\d+\s*,\s*'/?([^']+)'", line)
        if m:
            out[m.group(3)] = (int(m.group(1)), int(m.group(2)))
    return out


class DeviceCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-devcmd-")
        disc = os.path.join(cls.tmp, "disc")
        subprocess.run([sys.executable, MAKE_BOOT_DISC, disc, DEVSTATE], check=True, stdout=subprocess.DEVNULL)
        cls.iso = os.path.join(disc, "boot.iso")
        cls.lbas = file_lbas(cls.iso)
        game = os.path.join(cls.tmp, "game.toml")
        with open(game, "w") as f:
            f.write(game_toml("device commands", "DEMO.EXE", [cls.iso]))
        cls.port = debug_client.free_port()
        cls.err_path = os.path.join(cls.tmp, "stderr.txt")
        cls.err = open(cls.err_path, "wb")
        cls.proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(cls.port)],
                                    cwd=cls.tmp, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cls.tmp},
                                    stdout=subprocess.DEVNULL, stderr=cls.err)
        deadline = time.time() + 120
        while time.time() < deadline and cls.proc.poll() is None:
            with open(cls.err_path, "rb") as f:
                if b"tty: devstate: ready" in f.read():
                    break
            time.sleep(0.1)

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

    def test_1_boot_reads_in_the_histories(self):
        self.assertIn("SYSTEM.CNF", self.lbas)
        self.assertIn("DEMO.EXE", self.lbas)
        sectors = self.ask(cmd="cdrom_sector_history", count=8192)
        read = {e["lba"] for e in sectors["entries"]}
        cnf_lba, _ = self.lbas["SYSTEM.CNF"]
        exe_lba, exe_sectors = self.lbas["DEMO.EXE"]
        self.assertIn(cnf_lba, read)
        for lba in range(exe_lba, exe_lba + exe_sectors):
            self.assertIn(lba, read)
        # Newest first, each record shown once.
        seqs = [e["seq"] for e in sectors["entries"]]
        self.assertEqual(seqs, sorted(seqs, reverse=True))
        only = self.ask(cmd="cdrom_sector_history", lba="0x%x" % cnf_lba, count=8192)
        self.assertTrue(only["entries"])
        self.assertTrue(all(e["lba"] == cnf_lba for e in only["entries"]))
        # The CD-ROM DMA history moved the executable's header sector: its
        # first words are "PS-X EXE".
        dma = self.ask(cmd="dma_cdrom_history", count=8192)
        self.assertGreater(dma["emitted"], 0)
        header = [e for e in dma["entries"] if e["first_words"][:2] == ["0x582D5350", "0x45584520"]]
        self.assertTrue(header, dma["entries"][:4])
        self.assertEqual(header[0]["completed"], 1)
        self.assertEqual(header[0]["moved_words"], header[0]["requested_words"])
        self.assertIn(header[0]["lba"], read)
        newest = self.ask(cmd="dma_cdrom_history", count=1, newest=1)
        self.assertEqual(newest["entries"][0]["seq"], dma["total"] - 1)
        # The read log names the same sectors with where they went: the
        # executable's header sector went to the BIOS's load buffer, 2,048 bytes.
        log = self.ask(cmd="cd_read_log", tail=65536)
        by_lba = {e["lba"]: e for e in log["entries"]}
        self.assertIn(cnf_lba, by_lba)
        self.assertIn(exe_lba, by_lba)
        self.assertEqual(by_lba[exe_lba]["size"], 2048)
        self.assertEqual(int(by_lba[exe_lba]["dest"], 16) & 0x1FFFFF, int(header[0]["start_addr"], 16))
        self.assertEqual(self.ask(cmd="cd_read_log", lba_lo=16, lba_hi=15)["entries"], [])
        self.assertEqual(self.ask(cmd="cd_read_log", max_entries=0)["entries"], [])

    def test_2_reports_show_what_the_program_wrote(self):
        voice = self.ask(cmd="spu_voices")["voices"][1]
        self.assertEqual((voice["pitch"], voice["start"]), ("0x0800", "0x02000"))
        block = [0x0312, 0x1032, 0x5476, 0x98BA, 0xDCFE, 0x0123, 0x4567, 0x89AB]
        ram = self.ask(cmd="spu_ram", addr=0x2000, len=16)
        self.assertEqual(ram["hex"], "".join("%02X%02X" % (w & 0xFF, w >> 8) for w in block))
        timers = self.ask(cmd="timers_state")["timers"]
        self.assertEqual(timers[1]["target"], 0x1234)
        self.assertEqual(int(timers[1]["mode"], 16) & 0x3FF, 0x058)
        irq = self.ask(cmd="irq_state")
        self.assertEqual(irq["i_mask"], "0x00000021")
        self.assertEqual(irq["IEc"], 0)  # inside the critical section
        rate = self.ask(cmd="vblank_rate")
        self.assertEqual(rate["video_standard"], "NTSC")
        self.assertEqual(rate["lines_per_frame"], 263)
        nxt = self.ask(cmd="cycles_to_next_event")
        self.assertEqual(nxt["i_mask"], "0x00000021")
        self.assertEqual(nxt["cdrom"], 4294967295)  # masked
        state = self.ask(cmd="dma_state")
        self.assertEqual(len(state["channels"]), 7)
        self.assertIn("gpu_ot", state)
        cd = self.ask(cmd="cdrom_state")
        self.assertEqual(cd["has_disc"], 1)
        sector = self.ask(cmd="cdrom_sector_dump", offset=0, len=16)
        self.assertEqual(sector["len"], len(sector["hex"]) // 2)
        beyond = self.ask(cmd="cdrom_sector_dump", offset=100000)
        self.assertEqual((beyond["len"], beyond["hex"]), (0, ""))
        commands = self.ask(cmd="cdrom_command_history", count=16)
        self.assertTrue(all(e["kind"] in ("exec", "queued") for e in commands["entries"]))
        trace = self.ask(cmd="cdrom_trace_dump", count=4)
        self.assertLessEqual(trace["emitted"], 4)
        self.assertEqual(self.ask(cmd="cdrom_trace_dump", count=8, frame_lo=10 ** 9)["emitted"], 0)
        dtrace = self.ask(cmd="dma_trace_dump", count=8)
        self.assertTrue(all(e["kind"] in ("write", "start", "complete") for e in dtrace["entries"]))

    def test_2b_gpu_and_gte_reports(self):
        opcodes = self.ask(cmd="gpu_opcodes")["opcodes"]
        self.assertGreaterEqual(opcodes.get("0x02", 0), 2)
        gte = self.ask(cmd="gte_state")
        self.assertEqual(gte["gte_data"][0], "0x00050004")
        self.assertEqual(gte["gte_data"][6], "0x11223344")
        self.assertEqual(self.ask(cmd="gpu_frame_dump", frame=1)["entries"], [])
        ring = self.ask(cmd="gpu_ring_stats")
        self.assertEqual((ring["total"], ring["max_words"]), (0, 12))
        self.assertEqual(self.ask(cmd="gte_ring_dump", count=0)["emitted"], 0)
        state = self.ask(cmd="gpu_state")
        self.assertEqual((state["display_x"], state["display_y"]), (16, 8))
        self.assertGreaterEqual(state["gp0_fill"], 2)
        self.assertEqual(self.ask(cmd="vram_peek", x=0, y=0, w=2)["hex"], "001f001f")
        self.assertEqual(self.ask(cmd="vram_peek", x=79, y=47, w=2)["hex"], "03e00000")
        self.assertEqual(self.ask(cmd="vram_peek", x=1020, w=8)["hex"][16:], "0000" * 4)
        shadow = self.ask(cmd="pgxp_shadow", space="gpr", index=30, count=10)
        self.assertEqual([s["key"] for s in shadow["slots"]], ["0x0000001E", "0x0000001F", "0x00000020", "0x00000021"])
        before = self.ask(cmd="nclip_stats", reset=1)
        self.assertIn("funcs", before)
        self.assertEqual(self.ask(cmd="nclip_stats")["funcs"], [])
        self.assertIn("pgxp", self.ask(cmd="geom_correction"))
        self.assertEqual(self.ask(cmd="pgxp", tolerance="0.5")["tolerance"], 0.5)
        self.assertEqual(self.ask(cmd="pgxp_miss_ring", count=0)["entries"], [])
        self.assertEqual(self.ask(cmd="pgxp_tri_ring", x1=100)["count"], self.ask(cmd="pgxp_tri_ring")["count"])

    def test_2c_loading_aids(self):
        # One disc: start-up registers no multi-disc roster.
        self.assertEqual(debug_client.request(self.port, {"cmd": "disc_select", "n": 0}),
                         {"id": 0, "ok": False, "error": "no multi-disc roster registered"})
        turbo = self.ask(cmd="turbo_loads")
        self.assertEqual(self.ask(cmd="turbo_loads", n=2)["enabled"], turbo["enabled"])
        self.assertEqual(self.ask(cmd="cdrom_instant_rate", n=3)["instant_max_per_frame"], 3)
        self.assertEqual(self.ask(cmd="cd_overwrite")["overwrites"], 0)
        self.assertIn("total", self.ask(cmd="cdrom_bursts"))
        self.assertTrue(self.ask(cmd="cdrom_timing", reset=2)["ok"])
        self.assertIn("edges", self.ask(cmd="load_transitions"))
        self.assertIn("discarded_spu_frames", self.ask(cmd="turbo_audio_sink", n=2))

    def test_2d_census_file_stays_in_debug_out(self):
        self.assertEqual(self.ask(cmd="ws_census", action="on")["on"], 1)
        dump = self.ask(cmd="ws_census", start=10, end=5, out="census.csv")
        self.assertEqual(dump["rows"], 0)
        path = os.path.join(self.tmp, "debug_out", "census.csv")
        if os.path.exists(path):  # a census ring exists once anything was recorded
            with open(path) as f:
                self.assertEqual(f.read(), "frame,src_addr,cam_x,cam_y,x,y,xmin,xmax,base_x,opcode,tagged\n")
        refused = debug_client.request(self.port, {"cmd": "ws_census", "start": 0, "end": 5, "out": "../escape.csv"})
        if refused["ok"]:
            self.assertEqual(refused["rows"], 0)  # no census recorded: nothing written
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "escape.csv")))
        self.ask(cmd="ws_census", action="off")

    def test_2e_console_bios_and_dispatch_reports(self):
        tty = self.ask(cmd="guest_tty_dump")
        self.assertTrue(bytes.fromhex(tty["hex"]).endswith(b"devstate: ready\n"))
        self.assertEqual(self.ask(cmd="guest_tty_dump", tail=0)["hex"], "")
        bios = os.path.join(os.path.dirname(PROGRAM), "bios", "vidavivo.bin")
        with open(bios, "rb") as f:
            image = f.read()
        info = self.ask(cmd="bios_info")
        self.assertEqual(info["size"], len(image))
        self.assertEqual(int(info["crc32"], 16), zlib.crc32(image))
        self.assertEqual(info["sha256"], hashlib.sha256(image).hexdigest())
        self.assertEqual(info["match"], 1)
        self.assertEqual(self.ask(cmd="bioscall_dump", table="0xB0")["counts"], [])
        self.assertIn("summary", self.ask(cmd="unknown_dispatch_log", tail=0))
        self.assertIn("backend", self.ask(cmd="hle_dump"))
        self.assertIn("truncated", self.ask(cmd="hle_dump", tail=16))
        # SYSTEM.CNF asks for 10 event blocks: the kernel's table holds at least those.
        snap = self.ask(cmd="evcb_snapshot")["snapshot"]
        self.assertEqual(snap["entry_count"], min(snap["evcb_total_bytes"] // 28, 32))
        self.assertEqual(len(snap["entries"]), snap["entry_count"])
        self.assertGreaterEqual(snap["entry_count"], 10)
        imask = self.ask(cmd="imask_trace", count=4)
        self.assertEqual(imask["entries"][-1]["new"], "0x021")
        self.assertEqual(self.ask(cmd="evcb_walk_stats")["ring_cap"], 4096)

    def test_2f_profiles(self):
        time.sleep(2.2)  # two whole seconds of phase samples
        phase = self.ask(cmd="phase_profile", window=2)
        if phase["samples"]:
            parts = sum(phase[k] for k in ("interp_share", "native_share", "static_share", "gpu_share", "other_share"))
            self.assertAlmostEqual(parts, 1.0, delta=0.0005 * 5)
        head = self.ask(cmd="gcp_ring")
        self.assertGreater(head["total"], 0)
        hi = head["newest_frame"] - 1
        csv_answer = self.ask(cmd="gcp_ring", path="gcp.csv", frame_hi=hi)
        with open(os.path.join(self.tmp, "debug_out", "gcp.csv")) as f:
            rows = list(csv.DictReader(f))
        self.assertEqual(len(rows), csv_answer["rows"])
        self.assertEqual(sum(int(r["weight"]) for r in rows), csv_answer["weight"])
        by_fn = {}
        for r in rows:
            by_fn[r["fn"]] = by_fn.get(r["fn"], 0) + int(r["weight"])
        top = self.ask(cmd="gcp_ring", key="fn", frame_hi=hi)
        if by_fn:
            heaviest = max(by_fn.values())
            self.assertEqual(top["top"][0]["weight"], heaviest)
            self.assertEqual(by_fn[top["top"][0]["addr"][2:]], heaviest)
        self.assertEqual(debug_client.request(self.port, {"cmd": "gcp_ring", "path": "../x.csv"})["ok"], False)
        self.assertEqual(self.ask(cmd="phase_hot", set="sx")["set"], "static")
        self.assertEqual(self.ask(cmd="vk_perf")["vk_perf"], [])

    def test_3_every_device_row_answers_one_json_object(self):
        rows = ["irq_state", "vblank_rate", "cycles_to_next_event", "timers_state", "cdrom_state", "cdrom_sector_dump",
                "cdrom_sector_history", "cdrom_command_history", "cdrom_trace_dump", "dma_trace_dump",
                "dma_cdrom_history", "dma_state", "sio_state", "mc_status", "card_buffer_dump", "sio_arm_audit",
                "sio_burst_stats", "pace_state", "sio_trace", "spu_status", "spu_voices", "spu_ram", "spu_events",
                "audio_stats", "audio_events", "card_trace_dump", "card_txn_dump", "card_read_summary",
                "card_data_writes", "sio_irq_dump", "card_handoff", "freeze_check", "d44_ring", "irqctx_ring",
                "irq_exc_stats", "dma_hold_stats", "dma_hold_ring", "sp_ring", "disp_ring", "cdrom_timing_dump",
                "mdec_state", "mdec_trace", "fmv_state", "a0_history", "c0_history", "capture_quads", "get_quads",
                "gte_intpl_dump", "gte_frame_stats", "gte_latch_dump", "ws_tag_stats", "ws_nw", "ws_far_threshold",
                "ws_dome_probe", "ws_ui_groups", "ws_backdrop_stretch", "phase_profile", "phase_hot", "starv_ring",
                "host_profile", "latency", "stack_profile", "ce_profile", "thread_ctx_ring", "dirty_ram_stats",
                "dirty_ram_unsupported", "dirty_block_log", "dirty_flow_log", "dirty_insn_log", "fntrace_armed",
                "dispatch_stats", "segment_misses", "fn_stats", "fn_entry_tail", "wtrace_ranges", "wtrace_stats",
                "rtrace_ranges", "mmio_dump", "cyc_watch_dump", "pc_probe_dump", "insn_freeze_status", "callret_watch"]
        for row in rows:
            answer = self.ask(cmd=row, id=7)
            self.assertEqual(answer["id"], 7, row)
        self.assertEqual(self.ask(cmd="sio_trace_window", seq=0)["seq"], 0)
        self.assertEqual(self.ask(cmd="freeze_check", window=0)["window"], 1)
        self.assertEqual(len(self.ask(cmd="irq_exc_stats")["src"]), 12)
        self.assertGreater(self.ask(cmd="disp_ring", count=4)["entries"][-1]["seq"], 0)
        frozen = self.ask(cmd="capture_freeze", frame=5)
        self.assertEqual((frozen["freeze_frame"], frozen["frozen"]), (5, 1))

    def test_5_lid_cycle(self):
        self.assertFalse(self.ask(cmd="cd_reinsert")["has_disc"])
        # The lid closes after two seconds of guest time; this program's
        # timer interrupts make its guest time run several times slower than
        # the wall clock on a loaded machine.
        deadline = time.time() + 200
        while time.time() < deadline and not self.ask(cmd="cdrom_state")["has_disc"]:
            with open(self.err_path, "rb") as f:
                self.assertNotIn(b"System halted", f.read())
            time.sleep(0.1)
        self.assertEqual(self.ask(cmd="cdrom_state")["has_disc"], 1)

    def test_6_two_disc_roster(self):
        """A second run whose game names two discs: disc_select mounts the
        other one (larger, so its sector count differs) and reports it."""
        second = os.path.join(self.tmp, "disc2")
        os.makedirs(second)
        staging = os.path.join(second, "staging")
        os.makedirs(staging)
        shutil.copyfile(DEVSTATE, os.path.join(staging, "DEMO.EXE"))
        with open(os.path.join(staging, "SYSTEM.CNF"), "wb") as f:
            f.write(b"BOOT = cdrom:\\DEMO.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n")
        with open(os.path.join(staging, "ONLY2.BIN"), "wb") as f:
            f.write(bytes(range(256)) * 2048)
        iso2 = os.path.join(second, "two.iso")
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "DISC TWO", "-o", iso2, staging],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        game = os.path.join(self.tmp, "game2.toml")
        with open(game, "w") as f:
            f.write(game_toml("two discs", "DEMO.EXE", [self.iso, iso2]))
        port = debug_client.free_port()
        proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(port)], cwd=self.tmp,
                                env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp},
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.assertTrue(debug_client.wait_listening(port, proc))
            first = debug_client.request(port, {"cmd": "disc_select", "n": 0})
            self.assertEqual((first["ok"], first["count"], first["selected"]), (True, 2, 1))
            self.assertEqual(first["discs"], [self.iso, iso2])
            swapped = debug_client.request(port, {"cmd": "disc_select", "n": 2})
            self.assertEqual((swapped["ok"], swapped["selected"]), (True, 2))
            self.assertGreater(swapped["sectors"], first["sectors"])
            self.assertFalse(debug_client.request(port, {"cmd": "disc_select", "n": 3})["ok"])
        finally:
            proc.kill()
            proc.wait()

    def test_7_function_trace_armed_from_the_environment(self):
        """PSX_FNTRACE_ARM names the kernel-call vector B0: every console
        character the program printed through B0:3Dh is a record with the
        character in a0, in order."""
        port = debug_client.free_port()
        game = os.path.join(self.tmp, "game.toml")
        err_path = os.path.join(self.tmp, "fntrace_stderr.txt")
        with open(err_path, "wb") as err:
            proc = subprocess.Popen([PROGRAM, "--headless", "--game", game, "--debug-port", str(port)], cwd=self.tmp,
                                    env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp,
                                         "PSX_FNTRACE_ARM": "0xB0"},
                                    stdout=subprocess.DEVNULL, stderr=err)
            try:
                deadline = time.time() + 120
                while time.time() < deadline and proc.poll() is None:
                    with open(err_path, "rb") as f:
                        if b"tty: devstate: ready" in f.read():
                            break
                    time.sleep(0.1)
                armed = debug_client.request(port, {"cmd": "fntrace_armed"})
                self.assertEqual(armed["targets"], ["0x000000B0"])
                dump = debug_client.request(port, {"cmd": "fntrace_dump", "count": 100000})
                chars = bytes(int(e["a0"], 16) & 0xFF for e in reversed(dump["entries"]) if e["target"] == "0x000000B0")
                self.assertIn(b"devstate: ready\n", chars)
                self.assertEqual(debug_client.request(port, {"cmd": "fntrace_clear"})["ok"], True)
                self.assertEqual(debug_client.request(port, {"cmd": "fntrace_dump"})["total"], 0)
            finally:
                proc.kill()
                proc.wait()

    def test_4_clears_empty_their_rings(self):
        for clear, window in (("cdrom_sector_history_clear", "cdrom_sector_history"),
                              ("cdrom_command_history_clear", "cdrom_command_history"),
                              ("cdrom_trace_clear", "cdrom_trace_dump"), ("dma_trace_clear", "dma_trace_dump")):
            self.ask(cmd=clear)
            after = self.ask(cmd=window)
            self.assertEqual((after["total"], after["oldest"], after["entries"], after["emitted"]), (0, 0, [], 0),
                             window)


if __name__ == "__main__":
    unittest.main()
