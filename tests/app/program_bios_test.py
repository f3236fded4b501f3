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
            # The compiled reset code and boot sequence run, set up the
            # kernel's tables through the call tables and write to the guest
            # console. The intro shell is not in the image: without the boot
            # skip the run stops at its entry with the fatal report of its
            # trapping words and exits by itself.
            env = {k: v for k, v in os.environ.items() if not k.startswith(("PSX_", "CORVANE_"))}
            try:
                r = subprocess.run([PROGRAM], capture_output=True, text=True, cwd=d, env=env, timeout=20)
                err, ended = r.stderr, True
            except subprocess.TimeoutExpired as e:
                err = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
                ended = False
            self.assertNotIn("BIOS Mismatch", err)
            self.assertNotIn("addr=0xBFC00000", err)
            self.assertIn("tty: BIOS CORVANE\ntty: Kernel setup\ntty: EvCB 16\ntty: TCB 4\n", err)
            if ended:
                self.assertNotIn("Unhandled exception", err)
                self.assertIn("corvane: FATAL: BREAK @ PC=0x80030000", err)
                self.assertEqual(r.returncode, 1)
            else:
                # With the boot skip the boot goes on to the drives and finds
                # no executable without a disc: its failure (category 'B',
                # code 0x38A) ends in the kernel's report, which halts the
                # guest for good.
                self.assertIn("tty: Unhandled exception 00000042 0000038a", err)


if __name__ == "__main__":
    unittest.main()
