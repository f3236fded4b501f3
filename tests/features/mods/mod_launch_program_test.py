#!/usr/bin/env python3
"""Runs the real program with mods beside it: a refused plan ends the launch
with every error, a derived disc is built once by xdelta3 into mods/cache and
mounted, and --install-mod / --remove-mod manage packages safely (hostile
archives change nothing under mods/).

    mod_launch_program_test.py PROGRAM BIOS_IMAGE
"""

import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from guest_game import install_program  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))
BIOS_IMAGE = os.path.abspath(sys.argv.pop(1))


def boot_exe():
    """A PS-X EXE entered at 0x80010000 that jumps to address 0 at once."""
    header = bytearray(2048)
    header[0:8] = b"PS-X EXE"
    for off, value in ((0x10, 0x80010000), (0x18, 0x80010000), (0x1C, 0x800), (0x30, 0x801FFFF0)):
        header[off:off + 4] = value.to_bytes(4, "little")
    text = bytearray(0x800)
    text[0:4] = (0x00000008).to_bytes(4, "little")
    return bytes(header + text)


def make_disc(folder, name, serial):
    stage = os.path.join(folder, name + ".stage")
    os.makedirs(stage)
    with open(os.path.join(stage, "SYSTEM.CNF"), "wb") as f:
        f.write(b"BOOT = cdrom:\\" + serial.encode() + b";1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
    with open(os.path.join(stage, serial), "wb") as f:
        f.write(boot_exe())
    path = os.path.join(folder, name)
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-V", "TESTDISC", "-o", path, stage],
                   check=True, capture_output=True)
    shutil.rmtree(stage)
    return path


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def manifest(pid, version="1.0.0", extra="", top=""):
    return ('format_version = 5\nid = "%s"\nversion = "%s"\nname = "%s"\n%s[[target]]\ngame_id = "*"\n%s'
            % (pid, version, pid, top, extra))


GAME_TOML = ('[game]\nname = "Test Game"\nid = ""\nexe = "GAME.EXE"\nload_address = "80010000"\ntext_size = "800"\n'
             'entry_pc = "0x80010000"\nstack_base = "801FFF00"\ndiscs = ["%s"]\n[recompiler]\nseeds = "seeds.txt"\n'
             '[runtime]\n')


class Install:
    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.dir = os.path.join(self.root, "install")
        self.cwd = os.path.join(self.root, "work")
        self.mods = os.path.join(self.dir, "mods")
        os.makedirs(self.cwd)
        self.exe = install_program(self.dir, PROGRAM, BIOS_IMAGE)

    def write(self, rel, data):
        p = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
        return p

    def run(self, args, env=None):
        e = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
             "PSX_FAIL_FAST_UNKNOWN_DISPATCH": "0"}
        e.update(env or {})
        return subprocess.run([self.exe] + args, capture_output=True, text=True, cwd=self.cwd, env=e, timeout=300)

    def mods_listing(self):
        out = []
        for base, dirs, files in os.walk(self.mods):
            dirs[:] = [d for d in dirs if not (base == self.mods and d == ".staging")]
            rel = os.path.relpath(base, self.mods)
            out += [os.path.join(rel, n) for n in dirs + files]
        return sorted(out)


class RefusedPlan(unittest.TestCase):
    def test_every_error_is_printed_and_the_launch_ends(self):
        inst = Install()
        self.addCleanup(inst.tmp.cleanup)
        disc = make_disc(inst.root, "game.iso", "SLES_123.45")
        inst.write("game.toml", GAME_TOML % disc)
        inst.write("mods/installed/alpha/1.0.0/manifest.toml",
                   manifest("alpha", top='conflicts = ["beta"]\n', extra='[[dependency]]\nid = "zeta"\nversion = "*"\n'))
        inst.write("mods/installed/beta/1.0.0/manifest.toml", manifest("beta"))
        inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "alpha"\nenabled = true\n'
                   '[[package]]\nid = "beta"\nenabled = true\n')
        r = inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("corvane: cannot launch with selected mods: alpha requires enabled package zeta\n"
                      "alpha conflicts with beta\n", r.stderr)


    def test_an_unreadable_state_file_leaves_mods_unavailable_and_untouched(self):
        inst = Install()
        self.addCleanup(inst.tmp.cleanup)
        disc = make_disc(inst.root, "game.iso", "SLES_123.45")
        inst.write("game.toml", GAME_TOML % disc)
        state = inst.write("mods/state.toml", "format_version = [\n")
        r = inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("corvane: mods unavailable: %s: " % state, r.stderr)
        with open(state) as f:
            self.assertEqual(f.read(), "format_version = [\n")


class DerivedDisc(unittest.TestCase):
    def test_built_once_mounted_and_reused_from_the_cache(self):
        inst = Install()
        self.addCleanup(inst.tmp.cleanup)
        disc = make_disc(inst.root, "game.iso", "SLES_123.45")
        variant = make_disc(inst.root, "variant.iso", "SLES_543.21")
        pkg = os.path.join(inst.mods, "installed", "deriv", "1.0.0")
        os.makedirs(pkg)
        patch = os.path.join(pkg, "disc.vcdiff")
        subprocess.run(["xdelta3", "-e", "-f", "-s", disc, variant, patch], check=True)
        size = os.path.getsize(variant)
        inst.write("mods/installed/deriv/1.0.0/manifest.toml", manifest(
            "deriv", extra='[[derived_disc]]\nkind = "vcdiff"\npatch = "disc.vcdiff"\npatch_sha256 = "%s"\n'
                           'output_size = %d\noutput_sha256 = "%s"\n' % (sha(patch), size, sha(variant))))
        inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "deriv"\nenabled = true\n')
        inst.write("game.toml", GAME_TOML % disc)
        canonical = ("source_disc=%s\nderiv@1.0.0\nfeature:legacy=enabled\nderived_disc:vcdiff:%s:%d:%s:deriv\n"
                     % (sha(disc), sha(patch), size, sha(variant)))
        cached = os.path.join(inst.mods, "cache", hashlib.sha256(canonical.encode()).hexdigest() + ".bin")

        r = inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("corvane: building derived disc for deriv...\ncorvane: cached derived disc %s\n" % cached,
                      r.stdout)
        self.assertIn("corvane: stock disc remains %s; mounting private mod cache %s\n" % (disc, cached), r.stdout)
        self.assertIn("(serial SLES-54321)", r.stdout)
        self.assertEqual(sha(cached), sha(variant))

        log = os.path.join(inst.root, "decoder.log")
        script = inst.write("logging-decoder", '#!/bin/sh\necho "$@" >> "%s"\n' % log)
        os.chmod(script, 0o755)
        r = inst.run(["--headless", "--disc", disc], env={"CORVANE_XDELTA3": script})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertFalse(os.path.exists(log))
        self.assertNotIn("building derived disc", r.stdout)
        self.assertIn("(serial SLES-54321)", r.stdout)

    def test_a_failing_decoder_installs_nothing(self):
        inst = Install()
        self.addCleanup(inst.tmp.cleanup)
        disc = make_disc(inst.root, "game.iso", "SLES_123.45")
        inst.write("mods/installed/deriv/1.0.0/disc.vcdiff", b"not a patch")
        inst.write("mods/installed/deriv/1.0.0/manifest.toml", manifest(
            "deriv", extra='[[derived_disc]]\nkind = "vcdiff"\npatch = "disc.vcdiff"\npatch_sha256 = "%s"\n'
                           'output_size = 4096\noutput_sha256 = "%s"\n'
                           % (hashlib.sha256(b"not a patch").hexdigest(), "0" * 64)))
        inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "deriv"\nenabled = true\n')
        inst.write("game.toml", GAME_TOML % disc)
        r = inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: cannot launch with selected mods: trusted xdelta3 decoder failed with exit code ",
                      r.stderr)
        self.assertEqual(os.listdir(os.path.join(inst.mods, "cache")), [])


def zip_from_cli(folder, out, streamed):
    if streamed:
        # Written to a pipe, zip cannot seek back: every entry gets a data descriptor.
        with open(out, "wb") as f:
            subprocess.run(["zip", "-q", "-r", "-", "."], cwd=folder, stdout=f, check=True)
    else:
        subprocess.run(["zip", "-q", "-r", out, "."], cwd=folder, check=True)


class NonSeekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def zip_from_python(folder, out, method, level, streamed):
    with open(out, "wb") as raw:
        target = NonSeekable(raw) if streamed else raw
        with zipfile.ZipFile(target, "w", compression=method, compresslevel=level) as z:
            for base, dirs, files in os.walk(folder):
                for d in dirs:
                    z.write(os.path.join(base, d), os.path.relpath(os.path.join(base, d), folder) + "/")
                for n in files:
                    z.write(os.path.join(base, n), os.path.relpath(os.path.join(base, n), folder))


def raw_zip(entries, comment=b"", count=None, flags=0, method=0):
    """An archive written byte by byte: (name, data, declared_size, crc) per entry."""
    body, central = b"", b""
    for name, data, declared, crc in entries:
        off = len(body)
        local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0, 0, crc, len(data), declared,
                            len(name), 0) + name
        body += local + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, 0, 0, crc, len(data),
                               declared, len(name), 0, 0, 0, 0, 0, off) + name
    n = len(entries) if count is None else count
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, n, n, len(central), len(body), min(len(comment), 65535))
    return body + central + end + comment


MANIFEST_BYTES = manifest("hostile").encode()


def ok_entry(name, data=MANIFEST_BYTES):
    return (name, data, len(data), zlib.crc32(data))


class Archives(unittest.TestCase):
    def setUp(self):
        self.inst = Install()
        self.addCleanup(self.inst.tmp.cleanup)
        os.makedirs(os.path.join(self.inst.mods, "installed"))
        self.inst.write("mods/installed/keep/1.0.0/manifest.toml", manifest("keep"))

    def package_folder(self, version):
        folder = os.path.join(self.inst.root, "pkg-" + version)
        os.makedirs(os.path.join(folder, "data", "empty"), exist_ok=True)
        with open(os.path.join(folder, "manifest.toml"), "w") as f:
            f.write(manifest("zipped", version))
        with open(os.path.join(folder, "data", "blob.bin"), "wb") as f:
            f.write(bytes((i * 7) & 0xFF for i in range(70000)) + b"repeat " * 5000)
        return folder

    def test_archives_of_zip_and_zipfile_install_and_load(self):
        archives = []
        for i, streamed in enumerate((False, True)):
            folder = self.package_folder("1.0.%d" % i)
            out = os.path.join(self.inst.root, "cli-%d.zip" % i)
            zip_from_cli(folder, out, streamed)
            archives.append(("1.0.%d" % i, out))
        forms = [(zipfile.ZIP_STORED, None, False)] + [(zipfile.ZIP_DEFLATED, lv, lv % 2 == 1) for lv in range(10)]
        for i, (method, level, streamed) in enumerate(forms):
            version = "2.0.%d" % i
            out = os.path.join(self.inst.root, "py-%d.zip" % i)
            zip_from_python(self.package_folder(version), out, method, level, streamed)
            archives.append((version, out))
        for version, out in archives:
            r = self.inst.run(["--install-mod", out])
            self.assertEqual(r.returncode, 0, "%s: %s" % (out, r.stderr))
            self.assertIn("corvane: installed mod zipped %s\n" % version, r.stdout)
            blob = os.path.join(self.inst.mods, "installed", "zipped", version, "data", "blob.bin")
            self.assertEqual(sha(blob), sha(os.path.join(self.inst.root, "pkg-" + version, "data", "blob.bin")))
            self.assertTrue(os.path.isdir(os.path.join(os.path.dirname(blob), "empty")))
        r = self.inst.run(["--install-mod", archives[0][1]])
        self.assertEqual(r.returncode, 1)
        self.assertIn("package version is already installed", r.stderr)
        disc = make_disc(self.inst.root, "game.iso", "SLES_123.45")
        self.inst.write("game.toml", GAME_TOML % disc)
        r = self.inst.run(["--headless", "--disc", disc])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("mod manifest ignored", r.stderr)

    def test_hostile_archives_change_nothing(self):
        bz = io.BytesIO()
        with zipfile.ZipFile(bz, "w", compression=zipfile.ZIP_BZIP2) as z:
            z.writestr("manifest.toml", MANIFEST_BYTES)
        good = raw_zip([ok_entry(b"manifest.toml")])
        cases = [
            (raw_zip([ok_entry(b"manifest.toml"), ok_entry(b"../x")]), "unsafe ZIP path: ../x"),
            (raw_zip([ok_entry(b"manifest.toml"), ok_entry(b"/abs")]), "unsafe ZIP path: /abs"),
            (raw_zip([ok_entry(b"manifest.toml"), ok_entry(b"C:x")]), "unsafe ZIP path: C:x"),
            (raw_zip([ok_entry(b"manifest.toml"), ok_entry(b"..\\x")]), "unsafe ZIP path: ../x"),
            (raw_zip([ok_entry(b"manifest.toml"), ok_entry(b"a\0b")]), "unsafe ZIP path: a"),
            (raw_zip([ok_entry(b"a/../manifest.toml", b"x = 1\n"), ok_entry(b"manifest.toml")]),
             "unsafe ZIP path: manifest.toml"),
            (raw_zip([ok_entry(b"manifest.toml")] * 1, count=4097), "ZIP central directory is invalid"),
            (good + b"\0" * 65536, "ZIP end record is missing"),
            (raw_zip([ok_entry(b"manifest.toml"), (b"big", b"", 0x10000001 - len(MANIFEST_BYTES), 0)]),
             "expanded archive exceeds the size limit"),
            (raw_zip([(b"manifest.toml", MANIFEST_BYTES, len(MANIFEST_BYTES), 1234)]),
             "ZIP entry checksum failed: manifest.toml"),
            (good[:-30], "ZIP end record is missing"),
            (raw_zip([ok_entry(b"manifest.toml")], count=2), "ZIP entry record is invalid"),
            (bz.getvalue(), "ZIP compression method is not supported"),
            (raw_zip([ok_entry(b"manifest.toml")], flags=1), "encrypted ZIP entries are not supported"),
        ]
        before = self.inst.mods_listing()
        for i, (data, message) in enumerate(cases):
            path = os.path.join(self.inst.root, "hostile-%d.zip" % i)
            with open(path, "wb") as f:
                f.write(data)
            r = self.inst.run(["--install-mod", path])
            self.assertEqual(r.returncode, 1, "case %d" % i)
            self.assertIn("corvane: cannot install mod: " + message, r.stderr, "case %d" % i)
            self.assertEqual(self.inst.mods_listing(), before, "case %d" % i)

    def test_remove_refuses_the_active_version_and_removes_an_inactive_one(self):
        self.inst.write("mods/installed/keep/2.0.0/manifest.toml", manifest("keep", "2.0.0"))
        self.inst.write("mods/state.toml", 'format_version = 1\n[[package]]\nid = "keep"\nenabled = true\n'
                        'version = "2.0.0"\n')
        r = self.inst.run(["--remove-mod", "keep", "2.0.0"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("corvane: cannot remove mod: cannot remove an active package version\n", r.stderr)
        r = self.inst.run(["--remove-mod", "keep", "1.0.0"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.inst.mods, "installed", "keep", "1.0.0")))
        self.assertTrue(os.path.exists(os.path.join(self.inst.mods, "installed", "keep", "2.0.0")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
