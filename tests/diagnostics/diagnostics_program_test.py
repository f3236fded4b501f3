#!/usr/bin/env python3
"""The debug server, the fatal halt, the crash and exit reports and the
freeze watchdog, seen from outside: the real program (headless) with a port
the test picks, and a helper program for faults, signals and stalls. Each
case runs in a working folder of its own.

    diagnostics_program_test.py PROGRAM DEMO_DIR HELPER TOOLS_DIR
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DEMO_DIR = os.path.abspath(sys.argv.pop(1))
HELPER = os.path.abspath(sys.argv.pop(1))
TOOLS = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, TOOLS)
import debug_client  # noqa: E402

LOAD = 0x80010000
FRAME_CYCLES = (564480, 677376)  # NTSC and PAL frame lengths in CPU cycles


def loop_exe():
    """A PS-X EXE that spins for ever at its entry (beq zero, zero, -1)."""
    text = bytearray(0x800)
    text[0:4] = (0x1000FFFF).to_bytes(4, "little")
    for i in range(8, 0x800, 4):
        text[i:i + 4] = (0x24000000 | i).to_bytes(4, "little")  # recognisable filler words
    header = bytearray(2048)
    header[0:8] = b"PS-X EXE"
    for off, value in ((0x10, LOAD), (0x18, LOAD), (0x1C, len(text)), (0x30, 0x801FFF00)):
        header[off:off + 4] = value.to_bytes(4, "little")
    return bytes(header), bytes(text)


def env_for(cwd, **extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd}
    env.update(extra)
    return env


def jq_parses(text):
    r = subprocess.run(["jq", "-e", "."], input=text, capture_output=True, text=True)
    return r.returncode == 0


class Folder(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.cwd = self.tmp.name
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
            for stream in (p.stdout, p.stderr):
                if stream:
                    stream.close()
        self.tmp.cleanup()

    def start(self, args, **env):
        p = subprocess.Popen(args, cwd=self.cwd, env=env_for(self.cwd, **env), stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        self.procs.append(p)
        return p

    def path(self, name):
        return os.path.join(self.cwd, name)

    def load(self, name):
        with open(self.path(name)) as f:
            return json.load(f)


class DebugServer(Folder):
    def start_looping(self):
        header, text = loop_exe()
        disc_dir = os.path.join(self.cwd, "disc")
        os.makedirs(disc_dir)
        with open(os.path.join(disc_dir, "loop.exe"), "wb") as f:
            f.write(header + text)
        subprocess.run([sys.executable, os.path.join(TOOLS, "make_boot_disc.py"), disc_dir,
                        os.path.join(disc_dir, "loop.exe")], check=True, capture_output=True)
        with open(self.path("game.toml"), "w") as f:
            f.write('[game]\nname = "loop"\nid = ""\nexe = "DEMO.EXE"\nload_address = "80010000"\ntext_size = "800"\n'
                    'entry_pc = "0x80010000"\nstack_base = "801FFF00"\ndiscs = ["%s"]\n\n[recompiler]\n'
                    'seeds = "seeds.txt"\n' % os.path.join(disc_dir, "boot.iso"))
        self.port = debug_client.free_port()
        self.proc = self.start([PROGRAM, "--headless", "--game", self.path("game.toml"), "--debug-port",
                                str(self.port)])
        self.assertTrue(debug_client.wait_listening(self.port, self.proc), "the server never answered")
        return text

    def test_requests_on_a_running_guest(self):
        text = self.start_looping()
        pong = debug_client.raw(self.port, b'{"cmd":"ping","id":7}\n')
        self.assertEqual(pong, b'{"id":0,"ok":true,"pong":true,"io_thread":true}\n')
        # The server answers from the start; the boot loads the executable a
        # little later (later still on a loaded machine or a sanitizer build).
        deadline = time.monotonic() + 60
        while True:
            got = debug_client.request(self.port, {"cmd": "read_ram", "id": 1, "addr": "0x80010000", "len": len(text)})
            self.assertTrue(got["ok"])
            if bytes.fromhex(got["hex"]) == text or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertEqual(bytes.fromhex(got["hex"]), text)
        self.assertEqual(debug_client.request(self.port, '{"cmd":"write_ram","addr":"0x80011000","val":"A5"}'),
                         {"id": 0, "ok": True})
        got = debug_client.request(self.port, '{"cmd":"read_ram","addr":"0x80011000"}')
        self.assertEqual(got["hex"], "a5")
        self.assertEqual(debug_client.request(self.port, '{"cmd":"frame","id":"12"}')["id"], 12)
        self.assertEqual(debug_client.request(self.port, '{"cmd":"frame","id":0x10}')["id"], 16)
        listening = subprocess.run(["ss", "-ltnH", "sport = :%d" % self.port], capture_output=True,
                                   text=True).stdout.split()
        local = [w for w in listening if w.endswith(":%d" % self.port)]
        self.assertEqual(local, ["127.0.0.1:%d" % self.port])

    def test_lockstep_reports_answer_with_their_windows(self):
        self.start_looping()
        func = debug_client.request(self.port, '{"cmd":"lockstep_func","id":3,"lo":2,"hi":900}')
        self.assertTrue(func["ok"])
        report = func["lockstep_func"]
        self.assertEqual(list(report.keys()),
                         ["found", "kind", "frame", "entry", "pc", "addr", "interp_expected", "compiled_actual", "reg",
                          "segments_checked", "skipped_irq", "skipped_overflow", "skipped_unhandled",
                          "skipped_conflict", "skipped_disabled", "window", "trace_ops", "replay_ops", "steps",
                          "div_idx", "trace"])
        self.assertEqual((report["found"], report["kind"], report["window"]), (0, "none", [2, 900]))
        block = debug_client.request(self.port, '{"cmd":"lockstep","lo":5,"hi":6}')["lockstep"]
        self.assertEqual(list(block.keys()),
                         ["found", "kind", "frame", "block", "pc", "addr", "interp_expected", "compiled_actual", "reg",
                          "blocks_checked", "window", "div_idx", "trace"])
        self.assertEqual((block["window"], block["trace"]), ([5, 6], []))

    def test_survives_malformed_lines_and_bad_clients(self):
        self.start_looping()
        samples = [b"\x00\x01\x02\xff", b"{\"cmd\":", b"x" * 9000, b"{\"cmd\":\"read_ram\",\"addr\":\"zz\"}",
                   b"\"\"\"", b"{\"id\":99999999999999999999,\"cmd\":\"frame\"}", b"\xc3\x28 unicode"]
        # 10,000 malformed lines, one connection each; a sample of the
        # answers goes through jq.
        for i in range(10000):
            out = debug_client.raw(self.port, samples[i % len(samples)] + b"%d\n" % i)
            if i % 250 == 0:
                text = out.decode(errors="replace")
                self.assertTrue(text == "" or jq_parses(text), text[:200])
        # A connection that carries many lines at once: only the first counts.
        blob = b"\n".join(samples * 1400)[:5 * 1024 * 1024] + b"\n"
        with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
            try:
                s.sendall(blob)
            except OSError:
                pass
        # Half-closed without a line, silent, and dropped mid-send clients.
        self.assertEqual(debug_client.raw(self.port, b'{"cmd":"frame"'), b"")
        silent = socket.create_connection(("127.0.0.1", self.port))
        dropped = socket.create_connection(("127.0.0.1", self.port))
        dropped.sendall(b'{"cmd":"read_ram","addr":"0x80010000","len":8000000}\n')
        dropped.close()
        http = debug_client.raw(self.port, b"GET /?cmd=write_ram HTTP/1.1\r\nHost: x\r\n\r\n")
        self.assertEqual(http, b"")
        self.assertTrue(debug_client.wait_listening(self.port, self.proc, 30))
        got = debug_client.request(self.port, '{"cmd":"read_ram","addr":"0x80010000","len":4}', timeout=30)
        self.assertEqual(got["hex"], "ffff0010")
        silent.close()
        answer = debug_client.raw(self.port, b'{"cmd":"mem_words","addr":"0x80010000","count":4}\n').decode()
        self.assertTrue(jq_parses(answer), answer)


class FatalHalt(Folder):
    def demo_args(self):
        return [PROGRAM, "--headless", "--game", os.path.join(DEMO_DIR, "game.toml")]

    def test_exit_halt_ends_the_run_with_a_report_and_a_fatal_dump(self):
        r = subprocess.run(self.demo_args(), cwd=self.cwd, env=env_for(self.cwd, PSX_EXIT_HALT="1"),
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 1, r.stderr[-2000:])
        report = self.load("psx_last_run_report.json")
        self.assertIn("abnormal boot exit", report["reason"])
        self.assertRegex(report["cpu"]["pc"], "^0x[0-9A-F]{8}$")
        self.assertEqual(len(report["cpu"]["gpr"]), 32)
        dumps = [n for n in os.listdir(self.cwd) if n.startswith("psx_freeze_dump_psx-runtime_")]
        self.assertEqual(len(dumps), 1, dumps)
        self.assertEqual(self.load(dumps[0])["wedge_kind_name"], "fatal")

    def test_with_the_server_it_stays_up_for_traces(self):
        # The port comes from game.toml's [runtime] debug_port this time.
        port = debug_client.free_port()
        with open(os.path.join(DEMO_DIR, "game.toml")) as f:
            config = f.read()
        with open(self.path("game.toml"), "w") as f:
            f.write(config + "\n[runtime]\ndebug_port = %d\n" % port)
        proc = self.start([PROGRAM, "--headless", "--game", self.path("game.toml")], PSX_EXIT_HALT="1",
                          PSX_PARITY_TRACE="1")
        deadline = time.monotonic() + 120
        while not os.path.exists(self.path("psx_last_run_report.json")) and time.monotonic() < deadline:
            self.assertIsNone(proc.poll())
            time.sleep(0.05)
        got = debug_client.request(port, '{"cmd":"devtrace_dump","src":0}')
        self.assertIsNone(proc.poll())
        cycles = [e["cycle"] for e in got["events"]]
        self.assertGreater(len(cycles), 10)
        gaps = {b - a for a, b in zip(cycles, cycles[1:])}
        self.assertEqual(len(gaps), 1, gaps)
        self.assertIn(gaps.pop(), FRAME_CYCLES)
        fatal = None
        while fatal is None and time.monotonic() < deadline:
            try:
                fatal = self.load("psx_freeze_heartbeat.json")["fatal"]
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        self.assertIn("abnormal boot exit", fatal)


class ProcessEnds(Folder):
    def test_fault_at_a_planted_address(self):
        # In the sanitizer build the address sanitizer would take the fault
        # before the program's own handler; it is told to leave it alone.
        r = subprocess.run([HELPER, "segv", "0x5a5a0"], cwd=self.cwd, env=env_for(self.cwd, ASAN_OPTIONS="handle_segv=0"),
                           capture_output=True, timeout=60)
        self.assertEqual(r.returncode, -signal.SIGSEGV)
        report = self.load("psx_last_run_report.json")
        self.assertEqual(report["reason"], "seh")
        self.assertEqual(report["seh"]["fault_addr"], "0x5A5A0")
        self.assertEqual(report["seh"]["access"], "write")

    def test_abort_and_a_fatal_halt_without_a_reason(self):
        for mode, status, reason in (("abort", -signal.SIGABRT, "signal_6"), ("fatal", 1, "(fatal)")):
            for name in os.listdir(self.cwd):
                os.remove(self.path(name))
            r = subprocess.run([HELPER, mode], cwd=self.cwd, env=env_for(self.cwd), capture_output=True, timeout=60)
            self.assertEqual(r.returncode, status, mode)
            self.assertEqual(self.load("psx_last_run_report.json")["reason"], reason)  # not replaced at exit
            dumps = [n for n in os.listdir(self.cwd) if n.startswith("psx_freeze_dump_")]
            self.assertEqual(len(dumps), 1, dumps)
            self.assertEqual(self.load(dumps[0])["wedge_kind_name"], "fatal")

    def test_normal_exit_and_sigterm(self):
        r = subprocess.run([HELPER, "exit"], cwd=self.cwd, env=env_for(self.cwd), timeout=60)
        self.assertEqual(r.returncode, 0)
        report = self.load("psx_last_run_report.json")
        self.assertEqual((report["reason"], report["exit_origin"]), ("atexit", "unknown"))
        p = self.start([HELPER, "wait"])
        self.assertEqual(p.stdout.readline().strip(), "ready")
        p.send_signal(signal.SIGTERM)
        self.assertEqual(p.wait(timeout=60), 0)
        self.assertEqual(self.load("psx_last_run_report.json")["exit_origin"], "signal_sigterm")

    def test_stalled_frame_counter(self):
        p = self.start([HELPER, "freeze"])
        reads = 0
        while reads < 1000 or p.poll() is None:
            try:
                with open(self.path("psx_freeze_heartbeat.json")) as f:
                    json.load(f)
                reads += 1
            except FileNotFoundError:
                pass
            time.sleep(0.002)
            self.assertLess(reads, 10 ** 7)
        self.assertEqual(p.returncode, 0, p.stdout.read())
        dumps = [n for n in os.listdir(self.cwd) if n.startswith("psx_freeze_dump_")]
        self.assertEqual(len(dumps), 1, dumps)
        dump = self.load(dumps[0])
        self.assertEqual(dump["wedge_kind_name"], "hard_freeze")
        self.assertGreater(len(dump["main_stack"]), 0)
        self.assertGreaterEqual(reads, 1000)


def decode_png(data):
    """Decodes an 8-bit truecolour PNG (any filter) into rows of RGB bytes."""
    import struct
    import zlib
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        assert struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0] == zlib.crc32(kind + body)
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        assert f == 0, "only filter 0 is written"
        rows.append(bytes(line))
        prev = line
    return width, height, rows


class PngWriter(Folder):
    def test_pictures_decode_to_their_pixels(self):
        for w, h in ((1, 1), (7, 3), (130, 170)):  # 130 x 170 spans two stored blocks
            out = self.path("p.png")
            subprocess.run([HELPER, "png", str(w), str(h), out], check=True, timeout=60)
            with open(out, "rb") as f:
                width, height, rows = decode_png(f.read())
            self.assertEqual((width, height), (w, h))
            want = [bytes(v for x in range(w) for v in (x % 256, y % 256, (x ^ y) % 256)) for y in range(h)]
            self.assertEqual(rows, want)


if __name__ == "__main__":
    unittest.main()
