#!/usr/bin/env python3
"""Builds the boot test discs in a folder, from our own files, with real tools.

    make_boot_disc.py OUTDIR EXE [--chd]

A staging folder holds SYSTEM.CNF (the boot line naming DEMO.EXE, the three
settings) and EXE copied as DEMO.EXE; xorriso makes boot.iso from it. With
--chd the same sectors, wrapped as raw MODE2 form 1 sectors (boot.bin with
boot.cue), become boot.chd through chdman. Two more images: plain.iso holds
only EXE as PSX.EXE (no SYSTEM.CNF: the BIOS defaults apply) and long.iso a
SYSTEM.CNF whose boot line is far longer than the BIOS's path buffer.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_disc import RAW, USER, raw_sector  # noqa: E402

SYSTEM_CNF = b"BOOT = cdrom:\\DEMO.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n"


def make_iso(out, name, files):
    staging = os.path.join(out, "staging")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    for fname, data in files.items():
        with open(os.path.join(staging, fname), "wb") as f:
            f.write(data)
    iso = os.path.join(out, name)
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "BOOT DEMO",
                    "-o", iso, staging], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(staging)
    with open(iso, "rb") as f:
        data = f.read()
    if len(data) % USER:
        data += bytes(USER - len(data) % USER)
    # At least 160 sectors, so chdman's hunk map stays clear of its small-image fault.
    if len(data) < 160 * USER:
        data += bytes(160 * USER - len(data))
    with open(iso, "wb") as f:
        f.write(data)
    return data


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_boot_disc.py OUTDIR EXE [--chd]")
    out, exe = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(exe, "rb") as f:
        program = f.read()
    data = make_iso(out, "boot.iso", {"SYSTEM.CNF": SYSTEM_CNF, "DEMO.EXE": program})
    make_iso(out, "plain.iso", {"PSX.EXE": program})
    # The settings come first: the boot clears them before it reads the keys,
    # and without event records the CD-ROM device could not wait for the drive.
    make_iso(out, "long.iso", {"SYSTEM.CNF": b"TCB = 4\r\nEVENT = 10\r\nBOOT = cdrom:\\" + b"L" * 400 + b";1\r\n",
                               "DEMO.EXE": program})
    if "--chd" in sys.argv[3:]:
        with open(os.path.join(out, "boot.bin"), "wb") as f:
            for i in range(0, len(data), USER):
                f.write(raw_sector(i // USER, data[i:i + USER]))
        with open(os.path.join(out, "boot.cue"), "w") as f:
            f.write("FILE \"boot.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n")
        subprocess.run(["chdman", "createcd", "-f", "-i", os.path.join(out, "boot.cue"),
                        "-o", os.path.join(out, "boot.chd")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    assert RAW == 2352


if __name__ == "__main__":
    main()
