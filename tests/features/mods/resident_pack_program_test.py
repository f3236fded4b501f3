#!/usr/bin/env python3
"""The program (a test build with one more plug-in, which prepares a resident
pack of two files of the mounted disc when it is activated) runs with a
committed mod plan on a disc made here with xorriso. The first run builds and
caches the pack ("prepared"; the pack file's header digest, every blob digest
and its length 96 + T + N checked with hashlib), the second loads it
("verified"), and after one flipped byte the third rebuilds it with
"resident.cache_rejected". resident_status and mod_counters show each run.

    resident_pack_program_test.py PROGRAM DRV_SPIN_EXE BIOS_IMAGE BUNDLED_DIR TOOLS_DIR
"""

import glob
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
DRV_EXE = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))
BUNDLED = os.path.abspath(sys.argv.pop(1))
TOOLS = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "..", "fixtures", "biosdrv"))
import debug_client  # noqa: E402
import make_drv_disc  # noqa: E402
from guest_game import game_toml  # noqa: E402

MANIFEST = ('format_version = 5\nid = "test.resident"\nversion = "1.0.0"\nname = "Resident"\n[[target]]\n'
            'game_id = "*"\n[[feature]]\nid = "pack"\nname = "Pack"\n[[plugin]]\nfeature = "pack"\n'
            'id = "test.resident-pack"\n')
STATE = ('format_version = 2\n[[package]]\nid = "test.resident"\nenabled = true\n[[feature]]\n'
         'package_id = "test.resident"\nid = "pack"\nenabled = true\n')


def check_pack(test, path):
    """Checks the pack file with hashlib; returns (F, D, B, N, T)."""
    with open(path, "rb") as f:
        data = f.read()
    test.assertEqual(data[:8], b"PSXRES01")
    version, files, derived, blobs = struct.unpack_from("<4I", data, 8)
    (n,) = struct.unpack_from("<Q", data, 56)
    t = 20 * files + 28 * derived + 48 * blobs
    test.assertEqual((version, files, derived), (1, 2, 2))
    test.assertEqual(len(data), 96 + t + n)
    test.assertEqual(hashlib.sha256(data[:64 + t]).digest(), data[64 + t:96 + t])
    body = data[96 + t:]
    for i in range(blobs):
        offset, size = struct.unpack_from("<QI", data, 64 + 20 * files + 28 * derived + 48 * i)
        digest = data[64 + 20 * files + 28 * derived + 48 * i + 16:][:32]
        test.assertEqual(offset % 16, 0)
        test.assertEqual(hashlib.sha256(body[offset:offset + size]).digest(), digest)
    return files, derived, blobs, n, t


class ResidentPackProgram(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="corvane-resident-")
        self.dir = os.path.join(self.tmp, "install")
        os.makedirs(os.path.join(self.dir, "bios"))
        self.exe = os.path.join(self.dir, "corvane")
        shutil.copy(PROGRAM, self.exe)
        shutil.copy(BIOS_IMAGE, os.path.join(self.dir, "bios", "vidavivo.bin"))
        shutil.copytree(BUNDLED, os.path.join(self.dir, "mods", "bundled"))
        os.makedirs(os.path.join(self.dir, "mods", "bundled", "test.resident", "1.0.0"))
        with open(os.path.join(self.dir, "mods", "bundled", "test.resident", "1.0.0", "manifest.toml"), "w") as f:
            f.write(MANIFEST)
        with open(os.path.join(self.dir, "mods", "state.toml"), "w") as f:
            f.write(STATE)
        disc, self.sectors = make_drv_disc.make_disc(self.tmp, DRV_EXE)
        self.game = os.path.join(self.tmp, "game.toml")
        with open(self.game, "w") as f:
            f.write(game_toml("resident pack", "DRV.EXE", [disc]))
        self.cache = os.path.join(self.tmp, "cache")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_once(self):
        """Runs the program until its pack is reported; returns the pack record and the counters; kill -9."""
        port = debug_client.free_port()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp, "PSX_RESIDENT_CACHE": self.cache}
        err = open(os.path.join(self.tmp, "stderr.txt"), "wb")
        proc = subprocess.Popen([self.exe, "--headless", "--game", self.game, "--debug-port", str(port)],
                                cwd=self.tmp, env=env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            self.assertTrue(debug_client.wait_listening(port, proc, 120), "debug port never answered")
            packs = []
            deadline = time.time() + 60
            while not packs and time.time() < deadline:
                status = debug_client.request(port, {"cmd": "resident_status", "id": 1})
                self.assertTrue(status["ok"], status)
                packs = status["packs"]
                time.sleep(0.1)
            self.assertEqual(len(packs), 1)
            counters = debug_client.request(port, {"cmd": "mod_counters", "id": 2})
            self.assertTrue(counters["ok"], counters)
            return packs[0], {c["name"]: c["count"] for c in counters["counters"]}
        finally:
            proc.kill()
            proc.wait()
            err.close()

    def test_prepared_then_verified_then_rebuilt_after_a_flipped_byte(self):
        first, counters = self.run_once()
        self.assertEqual((first["title"], first["format"], first["state"], first["error"]),
                         ("corvane-test", "files", "prepared", ""))
        self.assertEqual((first["files"], first["modified"], first["derived"]), (2, 2, 2))
        self.assertEqual(counters.get("resident.prepared"), 1)
        packs = glob.glob(os.path.join(self.cache, "corvane-test", "files-*.pack"))
        self.assertEqual(packs, [first["path"]])
        files, _, blobs, n, t = check_pack(self, first["path"])
        self.assertEqual(n, first["bytes"])
        self.assertEqual(blobs, first["blobs"])
        with open(first["path"], "rb") as f:
            raw = f.read()
        # DATA.BIN's eight sectors are held byte for byte.
        data_blob = struct.unpack_from("<5I", raw, 64 + 20)[4]
        offset, size = struct.unpack_from("<QI", raw, 64 + 20 * files + 28 * 2 + 48 * data_blob)
        self.assertEqual(raw[96 + t + offset:96 + t + offset + size],
                         bytes((i * 7 + i // 251) & 0xFF for i in range(8 * 2048)))

        second, counters = self.run_once()
        self.assertEqual((second["state"], second["path"], second["bytes"]), ("verified", first["path"], n))
        self.assertEqual(counters.get("resident.verified"), 1)
        self.assertIsNone(counters.get("resident.prepared"))

        with open(first["path"], "r+b") as f:
            f.seek(-5, os.SEEK_END)
            byte = f.read(1)
            f.seek(-5, os.SEEK_END)
            f.write(bytes([byte[0] ^ 0x40]))
        third, counters = self.run_once()
        self.assertEqual(third["state"], "prepared")
        self.assertEqual(counters.get("resident.cache_rejected"), 1)
        self.assertEqual(counters.get("resident.prepared"), 1)
        check_pack(self, first["path"])
        with open(first["path"], "rb") as f:
            self.assertEqual(f.read(), raw)  # the same pack again


if __name__ == "__main__":
    unittest.main()
