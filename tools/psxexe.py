#!/usr/bin/env python3
"""Writes a PS-X EXE from a statically linked little-endian MIPS ELF.

Layout (all fields little-endian 32-bit):
  0x000  "PS-X EXE" (8 bytes, zero-padded)
  0x010  initial PC          ELF entry point
  0x014  initial GP          value of the symbol _gp, or 0
  0x018  text load address   lowest address of the loaded image
  0x01C  text size           image size rounded up to 2048
  0x020  data address/size   0, 0
  0x028  BSS address/size    zero-initialised memory after the image
  0x030  initial SP base
  0x034  initial SP offset
  0x04C  marker text (a neutral text of ours; nothing reads it)
The header is 2048 bytes; the image follows, zero-padded to its stated size.

Usage: psxexe.py INPUT.elf -o OUTPUT.exe [--sp-base ADDR] [--sp-offset N] [--marker TEXT]
"""

import argparse
import struct
import sys

HEADER_SIZE = 2048
SECTOR = 2048
MAGIC = b"PS-X EXE"
DEFAULT_MARKER = "Corvane guest test program"
DEFAULT_SP_BASE = 0x801FFFF0
MARKER_OFFSET = 0x4C

PT_LOAD = 1
SHT_SYMTAB = 2
EM_MIPS = 8


class ElfError(Exception):
    pass


def parse_elf(data):
    """Returns (entry, [(vaddr, filesz, memsz, bytes)], {symbol: value})."""
    if data[:4] != b"\x7fELF":
        raise ElfError("not an ELF file")
    if data[4] != 1 or data[5] != 1:
        raise ElfError("expected a 32-bit little-endian ELF")
    (e_type, e_machine, _version, e_entry, e_phoff, e_shoff, _flags, _ehsize,
     e_phentsize, e_phnum, e_shentsize, e_shnum, _shstrndx) = struct.unpack_from(
        "<HHIIIIIHHHHHH", data, 16)
    if e_machine != EM_MIPS:
        raise ElfError("not a MIPS ELF (machine %d)" % e_machine)
    if e_type != 2:
        raise ElfError("not an executable (type %d)" % e_type)

    segments = []
    for i in range(e_phnum):
        p_type, p_offset, p_vaddr, _paddr, p_filesz, p_memsz, _flags, _align = \
            struct.unpack_from("<IIIIIIII", data, e_phoff + i * e_phentsize)
        if p_type == PT_LOAD and p_memsz:
            segments.append((p_vaddr, p_filesz, p_memsz,
                             data[p_offset:p_offset + p_filesz]))

    symbols = {}
    sections = [struct.unpack_from("<IIIIIIIIII", data, e_shoff + i * e_shentsize)
                for i in range(e_shnum)]
    for sh in sections:
        if sh[1] != SHT_SYMTAB:
            continue
        str_off = sections[sh[6]][4]
        for off in range(sh[4], sh[4] + sh[5], 16):
            st_name, st_value, _size, _info, _other, st_shndx = \
                struct.unpack_from("<IIIBBH", data, off)
            if st_name and st_shndx != 0:
                end = data.index(b"\0", str_off + st_name)
                symbols[data[str_off + st_name:end].decode()] = st_value
    return e_entry, segments, symbols


def build_exe(elf_data, sp_base=DEFAULT_SP_BASE, sp_offset=0, marker=DEFAULT_MARKER):
    entry, segments, symbols = parse_elf(elf_data)
    loaded = [s for s in segments if s[1]]
    if not loaded:
        raise ElfError("no loadable contents")
    base = min(s[0] for s in loaded)
    end = max(s[0] + s[1] for s in loaded)
    image = bytearray(end - base)
    for vaddr, _filesz, _memsz, blob in loaded:
        image[vaddr - base:vaddr - base + len(blob)] = blob
    if not base <= entry < end:
        raise ElfError("entry 0x%08x lies outside the image" % entry)

    # Zero-initialised tails of the segments; they must follow the image.
    tails = [(s[0] + s[1], s[0] + s[2]) for s in segments if s[2] > s[1]]
    bss_addr = bss_size = 0
    if tails:
        bss_addr = min(t[0] for t in tails)
        if bss_addr < end:
            raise ElfError("zero-initialised memory at 0x%08x overlaps the image" % bss_addr)
        bss_size = max(t[1] for t in tails) - bss_addr

    text_size = -(-len(image) // SECTOR) * SECTOR
    image += bytes(text_size - len(image))

    marker_bytes = marker.encode("ascii")
    if MARKER_OFFSET + len(marker_bytes) > HEADER_SIZE:
        raise ValueError("marker text too long")
    header = bytearray(HEADER_SIZE)
    header[0:len(MAGIC)] = MAGIC
    struct.pack_into("<IIIIIIIIII", header, 0x10,
                     entry, symbols.get("_gp", 0), base, text_size,
                     0, 0, bss_addr, bss_size, sp_base, sp_offset)
    header[MARKER_OFFSET:MARKER_OFFSET + len(marker_bytes)] = marker_bytes
    return bytes(header) + bytes(image)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("elf")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--sp-base", type=lambda v: int(v, 0), default=DEFAULT_SP_BASE)
    parser.add_argument("--sp-offset", type=lambda v: int(v, 0), default=0)
    parser.add_argument("--marker", default=DEFAULT_MARKER)
    args = parser.parse_args(argv)
    with open(args.elf, "rb") as f:
        elf_data = f.read()
    try:
        exe = build_exe(elf_data, args.sp_base, args.sp_offset, args.marker)
    except (ElfError, ValueError, struct.error) as err:
        print("psxexe: %s: %s" % (args.elf, err), file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(exe)
    return 0


if __name__ == "__main__":
    sys.exit(main())
