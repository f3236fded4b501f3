#!/usr/bin/env python3
"""Builds the test disc images in a folder, from our own files, with real tools.

    make_disc.py OUTDIR [--chd]

An ISO 9660 image is made by xorriso from a staging folder holding SYSTEM.CNF
("BOOT = cdrom:\\ABCD_123.45;1"), the boot file, a subdirectory DATA with a nested SUB,
a directory BIGDIR whose records span several sectors, and PATTERN.BIN whose 2,048-byte
blocks are numbered. From it:

  game.iso          the plain 2,048-byte image
  game.bin          the same sectors wrapped as raw 2,352-byte MODE2 form 1 sectors
  single.bin/.cue   data track + audio track in one file (INDEX 00 / INDEX 01), CRLF
  multi.cue         one file per track: data, audio with a stored pregap (INDEX 00/01),
                    audio with an unstored PREGAP, and a POSTGAP after the data track
  single.chd, multi.chd   chdman createcd of the two cue sheets (with --chd)

Audio sectors hold 588 stereo 16-bit frames: left = (track << 12) + frame index within
the track file's sector, right = -left; so every audio LBA has known samples.
"""
import os
import shutil
import subprocess
import sys

RAW = 2352
USER = 2048
SYNC = bytes([0x00] + [0xFF] * 10 + [0x00])
PREGAP_STORED = 150
AUDIO2_SECTORS = 300
AUDIO3_SECTORS = 200


def bcd(v):
    return ((v // 10) << 4) | (v % 10)


def raw_sector(lba, user):
    """A MODE2 form 1 sector at this LBA (absolute time = LBA + 150)."""
    a = lba + 150
    header = bytes([bcd(a // 4500), bcd((a // 75) % 60), bcd(a % 75), 2])
    sub = bytes([0, 0, 0x08, 0]) * 2
    return SYNC + header + sub + user + bytes(RAW - 24 - USER)


def audio_sector(track, index):
    out = bytearray()
    for f in range(588):
        left = ((track << 12) + (index * 7 + f)) & 0x7FFF
        right = (-left) & 0xFFFF
        out += left.to_bytes(2, "little") + right.to_bytes(2, "little")
    return bytes(out)


def stage(folder):
    os.makedirs(os.path.join(folder, "DATA", "SUB"))
    os.makedirs(os.path.join(folder, "BIGDIR"))
    with open(os.path.join(folder, "SYSTEM.CNF"), "wb") as f:
        f.write(b"BOOT = cdrom:\\ABCD_123.45;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")
    with open(os.path.join(folder, "ABCD_123.45"), "wb") as f:
        f.write(bytes((i * 13) & 0xFF for i in range(6000)))
    with open(os.path.join(folder, "DATA", "FILE.BIN"), "wb") as f:
        f.write(bytes((i * 7 + 3) & 0xFF for i in range(5000)))
    with open(os.path.join(folder, "DATA", "SUB", "DEEP.BIN"), "wb") as f:
        f.write(b"deep" * 100)
    for i in range(120):
        with open(os.path.join(folder, "BIGDIR", "ENTRY_WITH_A_LONG_NAME_%03d.DAT" % i), "wb") as f:
            f.write(bytes([i]) * (i + 1))
    with open(os.path.join(folder, "PATTERN.BIN"), "wb") as f:
        for block in range(64):
            f.write(b"BLK%05d" % block + bytes((block + i) & 0xFF for i in range(USER - 8)))


def make_iso(out, staging):
    iso = os.path.join(out, "game.iso")
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "MY DISC",
                    "-o", iso, staging], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(iso, "rb") as f:
        data = f.read()
    if len(data) % USER:
        data += bytes(USER - len(data) % USER)
    # At least 160 sectors, so chdman's hunk map stays clear of its small-image fault.
    if len(data) < 160 * USER:
        data += bytes(160 * USER - len(data))
    with open(iso, "wb") as f:
        f.write(data)
    return [data[i:i + USER] for i in range(0, len(data), USER)]


def write_bytes(path, chunks):
    with open(path, "wb") as f:
        for c in chunks:
            f.write(c)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_disc.py OUTDIR [--chd]")
    out = sys.argv[1]
    want_chd = "--chd" in sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    staging = os.path.join(out, "staging")
    shutil.rmtree(staging, ignore_errors=True)
    stage(staging)
    user = make_iso(out, staging)
    shutil.rmtree(staging)
    n = len(user)
    data_track = [raw_sector(i, u) for i, u in enumerate(user)]
    write_bytes(os.path.join(out, "game.bin"), data_track)

    # One file: data, then audio track 2 whose 150-sector pregap is stored (INDEX 00).
    audio2 = [bytes(RAW)] * PREGAP_STORED + [audio_sector(2, i) for i in range(AUDIO2_SECTORS)]
    write_bytes(os.path.join(out, "single.bin"), data_track + audio2)
    x = n
    with open(os.path.join(out, "single.cue"), "w", newline="") as f:
        f.write(("FILE \"single.bin\" BINARY\r\n"
                 "  TRACK 01 MODE2/2352\r\n"
                 "    INDEX 01 00:00:00\r\n"
                 "  TRACK 02 AUDIO\r\n"
                 "    INDEX 00 %02d:%02d:%02d\r\n"
                 "    INDEX 01 %02d:%02d:%02d\r\n") % (
                     x // 4500, (x // 75) % 60, x % 75,
                     (x + 150) // 4500, ((x + 150) // 75) % 60, (x + 150) % 75))

    # One file per track, with an unstored PREGAP before track 3 and a POSTGAP after track 1.
    write_bytes(os.path.join(out, "track01.bin"), data_track)
    write_bytes(os.path.join(out, "track02.bin"), audio2)
    write_bytes(os.path.join(out, "track03.bin"), [audio_sector(3, i) for i in range(AUDIO3_SECTORS)])
    with open(os.path.join(out, "multi.cue"), "w") as f:
        f.write("REM made by make_disc.py\n"
                "FILE \"track01.bin\" BINARY\n"
                "  TRACK 01 MODE2/2352\n"
                "    INDEX 01 00:00:00\n"
                "    POSTGAP 00:02:00\n"
                "FILE \"track02.bin\" BINARY\n"
                "  TRACK 02 AUDIO\n"
                "    INDEX 00 00:00:00\n"
                "    INDEX 01 00:02:00\n"
                "FILE \"track03.bin\" BINARY\n"
                "  TRACK 03 AUDIO\n"
                "    PREGAP 00:02:00\n"
                "    INDEX 01 00:00:00\n")

    if want_chd:
        for name in ("single", "multi"):
            subprocess.run(["chdman", "createcd", "-f", "-i", os.path.join(out, name + ".cue"),
                            "-o", os.path.join(out, name + ".chd")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
