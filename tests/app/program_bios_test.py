#!/usr/bin/env python3
"""Runs the program binary: the shipped BIOS image is accepted and its
backend starts guest code at the reset vector; any other file is refused
with its size and CRC-32 and the program exits with status 1."""

import os
import subprocess
import sys
import tempfile
import unittest
import zlib

PROGRAM = sys.argv.pop(1)


def run(args, cwd):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PSX_", "CORVANE_"))}
    return subprocess.run([PROGRAM] + args, capture_output=True, text=True, cwd=cwd, env=env, timeout=60)


class ProgramBios(unittest.TestCase):
    def test_a_foreign_file_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            bad = os.path.join(d, "other.bin")
            data = bytes(range(256)) * 2048
            with open(bad, "wb") as f:
                f.write(data)
            r = run(["--bios", bad], d)
            self.assertEqual(r.returncode, 1)
            crc = zlib.crc32(data) & 0xFFFFFFFF
            self.assertIn(f"That BIOS (524288 bytes, CRC32 {crc:08X}) is not an image this build was compiled from.",
                          r.stderr)
            self.assertIn("This build accepts: VIDAVIVO (512 KB)", r.stderr)
            self.assertIn("corvane: no BIOS selected; exiting.", r.stderr)
            r = run(["--bios", os.path.join(d, "missing.bin")], d)
            self.assertEqual(r.returncode, 1)
            self.assertIn("That BIOS (0 bytes, CRC32 00000000)", r.stderr)

    def test_the_shipped_image_boots_its_compiled_reset_code(self):
        with tempfile.TemporaryDirectory() as d:
            # The compiled reset code and boot sequence run and write to the
            # guest console; without a disc the boot ends in the kernel's own
            # report, after which the guest halts for good: the run is stopped
            # from outside.
            env = {k: v for k, v in os.environ.items() if not k.startswith(("PSX_", "CORVANE_"))}
            try:
                r = subprocess.run([PROGRAM], capture_output=True, text=True, cwd=d, env=env, timeout=10)
                err = r.stderr
            except subprocess.TimeoutExpired as e:
                err = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
            self.assertNotIn("BIOS Mismatch", err)
            self.assertNotIn("addr=0xBFC00000", err)
            self.assertIn("tty:", err)

if __name__ == "__main__":
    unittest.main()
