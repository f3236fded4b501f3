#!/usr/bin/env python3
"""Builds the project's own 512 KiB BIOS ROM image.

No outside BIOS image is used. The image is made of:

  * a trapping instruction word (BREAK with code 0x3FF) in every word that
    no data item fills, so that an attempt to interpret a code area whose
    words we do not give stops at once with a clear report;
  * the data items of a layout file (TOML): instruction words, tables,
    texts and counts at their addresses.

Layout file
-----------

    [image]
    size = 0x80000                     # image size in bytes
    kernel_rom = 0x1E4D4               # ROM offset of the RAM-kernel copy
    kernel_ram = [0x500, 0x4BA0]       # RAM window it is copied to [lo, hi)

    [[item]]                           # one item per data block
    name = "exception entry, patch range 1"
    ram = 0x27B4                       # RAM-kernel address (inside the window), or
    # rom = 0x1234                     # ROM offset
    words = [0x00000000, 0x241A0100]   # little-endian 32-bit words, or
    # bytes = [0x01, 0x02]             # raw bytes, or
    # text = "CORVANE"                 # ASCII text, NUL-terminated unless
    # nul = false                      # nul = false
    # halves = [0x1234]                # little-endian 16-bit values
    # module = "tune/intro.toml"       # the shell's tracker module, built by
    #                                  # tools/shell_tune.py from that tune file
    #                                  # (path relative to the layout file)
    # period_table = true              # the player's period table
    # vibrato_table = true             # the player's vibrato table

Several layout files may be given: the first holds the [image] table, the
others only items (each BIOS area keeps its data in a file of its own).
Items may not overlap and must lie inside the image (and the window, for
`ram`). Unknown keys are errors.

Outputs: the image file (--out) and, with --record, a C++ source defining
the built-in image's identity (size, CRC-32, word sum, SHA-256) as the
constants `k_vidavivo_image_size`, `k_vidavivo_image_crc32`,
`k_vidavivo_image_wordsum` and `k_vidavivo_image_sha256`, and the built-in
image record `VidaVIVO_psx_bios_image` made of them and of the layout's
RAM-kernel window: constant data, initialised at compile time.
"""
import argparse
import hashlib
import os
import struct
import sys
import tomllib
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shell_tune  # noqa: E402

TRAP_WORD = 0x0000FFCD  # break 0x3FF

IMAGE_KEYS = {"size", "kernel_rom", "kernel_ram"}
ITEM_KEYS = {"name", "ram", "rom", "words", "bytes", "text", "nul", "halves", "module", "period_table",
             "vibrato_table"}
DATA_KINDS = ("words", "bytes", "text", "halves", "module", "period_table", "vibrato_table")


class LayoutError(Exception):
    pass


def item_bytes(item, where):
    kinds = [k for k in DATA_KINDS if k in item]
    if len(kinds) != 1:
        raise LayoutError(f"{where}: exactly one of {', '.join(DATA_KINDS)} is required")
    kind = kinds[0]
    value = item[kind]
    if kind == "module":
        base = item.get("_base", ".")
        path = os.path.join(base, value) if isinstance(value, str) else None
        try:
            with open(path, "rb") as f:
                tune = tomllib.load(f)
            return shell_tune.build_module(tune)
        except (OSError, TypeError, tomllib.TOMLDecodeError, shell_tune.TuneError, ValueError) as e:
            raise LayoutError(f"{where}: tune {value!r}: {e}")
    if kind in ("period_table", "vibrato_table"):
        if value is not True:
            raise LayoutError(f"{where}: {kind} must be true")
        if kind == "period_table":
            return b"".join(struct.pack("<36H", *row) for row in shell_tune.period_table())
        return bytes(shell_tune.vibrato_table())
    if kind == "text":
        if not isinstance(value, str) or not value.isascii():
            raise LayoutError(f"{where}: text must be ASCII")
        data = value.encode("ascii")
        if item.get("nul", True):
            data += b"\0"
        return data
    if "nul" in item:
        raise LayoutError(f"{where}: nul applies to text only")
    limits = {"words": (0xFFFFFFFF, "<I"), "bytes": (0xFF, "<B"), "halves": (0xFFFF, "<H")}
    top, fmt = limits[kind]
    if not isinstance(value, list) or not value:
        raise LayoutError(f"{where}: {kind} must be a non-empty list")
    out = bytearray()
    for v in value:
        if not isinstance(v, int) or v < 0 or v > top:
            raise LayoutError(f"{where}: {kind} value {v!r} out of range")
        out += struct.pack(fmt, v)
    return bytes(out)


def build(layout):
    errors = []
    image_cfg = layout.get("image")
    if not isinstance(image_cfg, dict):
        raise LayoutError("missing [image] table")
    for k in image_cfg:
        if k not in IMAGE_KEYS:
            errors.append(f"[image]: unknown key '{k}'")
    size = image_cfg.get("size", 0x80000)
    if not isinstance(size, int) or size <= 0 or size % 4:
        raise LayoutError("[image]: size must be a positive multiple of 4")
    krom = image_cfg.get("kernel_rom")
    kram = image_cfg.get("kernel_ram")
    if not isinstance(krom, int) or not (isinstance(kram, list) and len(kram) == 2):
        raise LayoutError("[image]: kernel_rom and kernel_ram = [lo, hi] are required")
    klo, khi = kram
    if khi < klo or krom + (khi - klo) > size:
        raise LayoutError("[image]: the RAM-kernel window does not fit the image")

    rom = bytearray(struct.pack("<I", TRAP_WORD) * (size // 4))
    used = []
    for i, item in enumerate(layout.get("item", [])):
        where = f"item {i} ({item.get('name', 'unnamed')})"
        for k in item:
            if k not in ITEM_KEYS and k != "_base":
                errors.append(f"{where}: unknown key '{k}'")
        try:
            data = item_bytes(item, where)
            if ("ram" in item) == ("rom" in item):
                raise LayoutError(f"{where}: exactly one of ram, rom is required")
            if "ram" in item:
                ram = item["ram"]
                if ram < klo or ram + len(data) > khi:
                    raise LayoutError(f"{where}: [0x{ram:X}, +0x{len(data):X}) is outside the RAM-kernel window")
                off = krom + (ram - klo)
            else:
                off = item["rom"]
            if off < 0 or off + len(data) > size:
                raise LayoutError(f"{where}: ROM offset 0x{off:X} +0x{len(data):X} is outside the image")
            for (lo, hi, other) in used:
                if off < hi and lo < off + len(data):
                    raise LayoutError(f"{where}: overlaps {other}")
            used.append((off, off + len(data), where))
            rom[off:off + len(data)] = data
        except LayoutError as e:
            errors.append(str(e))
    if errors:
        raise LayoutError("\n".join(errors))
    return bytes(rom)


def identity(rom):
    wordsum = 0
    for (w,) in struct.iter_unpack("<I", rom):
        wordsum = (wordsum + w) & 0xFFFFFFFF
    return {
        "size": len(rom),
        "crc32": zlib.crc32(rom) & 0xFFFFFFFF,
        "wordsum": wordsum,
        "sha256": hashlib.sha256(rom).hexdigest(),
    }


def write_if_changed(path, data):
    mode = "rb"
    try:
        with open(path, mode) as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def record_source(ident, window):
    krom, klo, khi = window
    return (
        "// Generated by tools/bios_image.py from the image it built: the\n"
        "// identity of the BIOS image compiled into the program and its record.\n"
        "#include \"runtime/bios/bios_backend.h\"\n"
        "#include \"runtime/bios/bios_image_identity.h\"\n"
        "#include \"runtime/bios/bios_unit.h\"\n\n"
        f"const unsigned k_vidavivo_image_size = 0x{ident['size']:X}u;\n"
        f"const unsigned k_vidavivo_image_crc32 = 0x{ident['crc32']:08X}u;\n"
        f"const unsigned k_vidavivo_image_wordsum = 0x{ident['wordsum']:08X}u;\n"
        f"const char k_vidavivo_image_sha256[] = \"{ident['sha256']}\";\n\n"
        "// The layout's RAM-kernel window is the one the compiled unit folds.\n"
        f"static_assert(0x{klo:X}u == PSX_BIOS_KERNEL_RAM_LO && 0x{khi:X}u == PSX_BIOS_KERNEL_RAM_HI &&\n"
        f"              0x1FC00000u + 0x{krom:X}u == PSX_BIOS_KERNEL_ROM_LO);\n\n"
        "constinit const PsxBiosImage VidaVIVO_psx_bios_image = {\n"
        f"    0x{klo:X}u, 0x{khi:X}u, 0x{krom:X}u, PSX_BIOS_SHELL_RAM_LO, 0u,\n"
        "    k_vidavivo_image_size, k_vidavivo_image_crc32, k_vidavivo_image_wordsum,\n"
        "    k_vidavivo_image_sha256, \"VIDAVIVO\", 1, 0,\n"
        "};\n"
    ).encode("ascii")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("layouts", nargs="+", help="layout TOML files (the first holds [image])")
    ap.add_argument("--out", required=True, help="image file to write")
    ap.add_argument("--record", help="C++ source with the image identity to write")
    args = ap.parse_args(argv)
    layout = None
    for path in args.layouts:
        try:
            with open(path, "rb") as f:
                part = tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as e:
            print(f"bios_image: {path}: {e}", file=sys.stderr)
            return 1
        for item in part.get("item", []):
            if isinstance(item, dict):
                item["_base"] = os.path.dirname(os.path.abspath(path))
        if layout is None:
            layout = part
            continue
        if set(part) - {"item"}:
            print(f"bios_image: {path}: only [[item]] tables may follow the first layout file", file=sys.stderr)
            return 1
        for item in part.get("item", []):
            item.setdefault("name", "unnamed")
            item["name"] = f"{os.path.basename(path)}: {item['name']}"
        layout.setdefault("item", []).extend(part.get("item", []))
    try:
        rom = build(layout)
    except LayoutError as e:
        print(f"bios_image: {e}", file=sys.stderr)
        return 1
    write_if_changed(args.out, rom)
    if args.record:
        image = layout["image"]
        window = (image["kernel_rom"], image["kernel_ram"][0], image["kernel_ram"][1])
        write_if_changed(args.record, record_source(identity(rom), window))
    return 0


if __name__ == "__main__":
    sys.exit(main())
