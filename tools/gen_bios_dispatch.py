#!/usr/bin/env python3
"""Generates the dispatch tables of the compiled BIOS from its unit manifests.

The compiled BIOS (RAM kernel, ROM code and the intro shell) is found by
dispatch key, not by KSEG0 address: a RAM-kernel routine by its RAM address
(0x500..0x4B9F), ROM code and the shell by their physical ROM storage
address (0x1FC00000..0x1FC7FFFF). All of it is compiled at its ROM storage
address, so the block labels of its resume switches are KSEG1 ROM
addresses; the resume PC of a key is

    RAM kernel:   0xBFC1E4D4 + (key - 0x500)
    ROM / shell:  key | 0xA0000000

Manifest format (one per unit source):

    unit = "kernel_core"
    source = "kernel_core.cpp"
    header = "kernel_core_rows.h"

    [[function]]
    name = "VidaVIVO_func_000027AC"   # VidaVIVO_func_ + the entry key, 8 upper-case digits
    entry = 0x27AC                    # dispatch key of the entry
    range = [0x27AC, 0x1C0]           # guest code range in key space: start, length in bytes
    given = [0x27E4]                  # resume keys the documentation gives
    chosen = [0x2830]                 # resume keys we chose (stable across builds)

    [[unknown]]                       # an address the unit has no code for
    key = 0x46A0
    length = 4                        # RAM-kernel body length (default 4)

Output (--cpp): the sorted dispatch table `VidaVIVO_psx_dispatch_table`, the
continuation entries (`<function>_cont_<resume pc>`), the unknown-dispatch
entries, the kernel-body rows of every RAM-kernel key and the patch ranges.
One header per unit declares its functions, their entry keys
PSX_ENTRY_<name> and the resume lists PSX_RESUME_<name>(X) used by
PSX_BIOS_FN_BEGIN.

Checked: names match entry keys; keys word-aligned and inside one region;
entry and resume keys inside the function's range; no key twice; no two
ranges overlapping; no row inside a patch range; at most 4,096 RAM-kernel
body rows. Every error of a run is reported before the script exits 1.
"""
from __future__ import annotations

import argparse
import os
import re
import sys
import tomllib

KERNEL_LO, KERNEL_HI = 0x500, 0x4BA0
KERNEL_ROM_PC = 0xBFC1E4D4
ROM_LO, ROM_HI = 0x1FC00000, 0x1FC80000
PATCH_RANGES = [(0x27B4, 0x27E4), (0x281C, 0x282C), (0x357C, 0x358C)]
MAX_KERNEL_BODIES = 4096

IDENT_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
HEADER_RE = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*\.h$")
UNIT_KEYS = {"unit", "source", "header", "function", "unknown"}
FUNCTION_KEYS = {"name", "entry", "range", "given", "chosen"}
UNKNOWN_KEYS = {"key", "length"}


def hex8(v: int) -> str:
    return f"0x{v:08X}"


def region(key: int) -> str | None:
    if KERNEL_LO <= key < KERNEL_HI:
        return "kernel"
    if ROM_LO <= key < ROM_HI:
        return "rom"
    return None


def resume_pc(key: int) -> int:
    return KERNEL_ROM_PC + (key - KERNEL_LO) if region(key) == "kernel" else key | 0xA0000000


def in_patch(key: int) -> bool:
    return any(lo <= key < hi for lo, hi in PATCH_RANGES)


def is_u32(v) -> bool:
    return isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 0xFFFFFFFF


class Fn:
    def __init__(self, unit, name, entry, start, length, resume):
        self.unit, self.name, self.entry, self.start, self.length = unit, name, entry, start, length
        self.resume = sorted(resume)

    @property
    def end(self):
        return self.start + self.length


def load(paths: list[str]):
    errors: list[str] = []
    units = []
    for path in paths:
        mname = os.path.basename(path)
        try:
            with open(path, "rb") as f:
                data = tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as e:
            errors.append(f"{mname}: cannot read: {e}")
            continue
        for k in sorted(set(data) - UNIT_KEYS):
            errors.append(f"{mname}: unknown key '{k}'")
        unit = {k: data.get(k) for k in ("unit", "source", "header")}
        if not all(isinstance(v, str) and v for v in unit.values()):
            errors.append(f"{mname}: 'unit', 'source' and 'header' must be non-empty strings")
            continue
        if not IDENT_RE.match(unit["unit"]) or not HEADER_RE.match(unit["header"]):
            errors.append(f"{mname}: bad unit name or header file name")
            continue
        unit["path"] = path
        unit["functions"], unit["unknown"] = [], []
        for i, f in enumerate(data.get("function", [])):
            where = f"{mname}: function #{i + 1}"
            if not isinstance(f, dict):
                errors.append(f"{where}: not a table")
                continue
            name = f.get("name")
            if isinstance(name, str):
                where = f"{mname}: function '{name}'"
            for k in sorted(set(f) - FUNCTION_KEYS):
                errors.append(f"{where}: unknown key '{k}'")
            entry, rng = f.get("entry"), f.get("range")
            given, chosen = f.get("given", []), f.get("chosen", [])
            if not (is_u32(entry) and isinstance(rng, list) and len(rng) == 2 and all(map(is_u32, rng))
                    and isinstance(given, list) and isinstance(chosen, list)
                    and all(map(is_u32, given + chosen))):
                errors.append(f"{where}: needs entry, range = [start, length] and lists of resume keys")
                continue
            if not isinstance(name, str) or name != f"VidaVIVO_func_{entry:08X}":
                errors.append(f"{where}: name must be VidaVIVO_func_{entry:08X} (the entry key)")
                continue
            start, length = rng
            if length <= 0 or length % 4 or start % 4:
                hint = " (write [start, length], not [start, end])" if length > start else ""
                errors.append(f"{where}: range length must be a positive multiple of 4{hint}")
                continue
            if region(start) is None or region(start) != region(start + length - 4):
                hint = " (write [start, length], not [start, end])" if length > start else ""
                errors.append(f"{where}: range [{hex8(start)}, +0x{length:X}) must lie inside one region{hint}")
                continue
            fn = Fn(unit, name, entry, start, length, given + chosen)
            for key in [entry] + fn.resume:
                if key % 4 or not (start <= key < fn.end):
                    errors.append(f"{where}: key {hex8(key)} is not a word inside the function's range")
                elif in_patch(key) and region(key) == "kernel":
                    errors.append(f"{where}: key {hex8(key)} lies inside a kernel patch range")
            if entry in fn.resume:
                errors.append(f"{where}: the entry is listed as a resume key")
            unit["functions"].append(fn)
        for i, u in enumerate(data.get("unknown", [])):
            where = f"{mname}: unknown #{i + 1}"
            if not isinstance(u, dict) or set(u) - UNKNOWN_KEYS or not is_u32(u.get("key")):
                errors.append(f"{where}: needs key (and optionally length)")
                continue
            key, length = u["key"], u.get("length", 4)
            if key % 4 or region(key) is None or not is_u32(length) or length <= 0 or length % 4:
                errors.append(f"{where}: {hex8(key)} must be a word inside the kernel or the ROM")
                continue
            unit["unknown"].append((key, length))
        units.append(unit)

    seen: dict[int, str] = {}
    spans = []
    for u in units:
        for fn in u["functions"]:
            spans.append((fn.start, fn.end, fn.name))
            for key in [fn.entry] + fn.resume:
                if key in seen:
                    errors.append(f"key {hex8(key)} appears twice ({seen[key]}, {fn.name})")
                seen[key] = fn.name
        for key, length in u["unknown"]:
            spans.append((key, key + length, f"unknown {hex8(key)}"))
            if key in seen:
                errors.append(f"key {hex8(key)} appears twice ({seen[key]}, unknown)")
            seen[key] = "unknown"
    spans.sort()
    for a, b in zip(spans, spans[1:]):
        if b[0] < a[1]:
            errors.append(f"ranges of {a[2]} and {b[2]} overlap")
    kernel_keys = [k for k in seen if region(k) == "kernel"]
    if len(kernel_keys) > MAX_KERNEL_BODIES:
        errors.append(f"{len(kernel_keys)} RAM-kernel rows exceed {MAX_KERNEL_BODIES}")
    if errors:
        raise SystemExit("\n".join(f"gen_bios_dispatch: {e}" for e in errors))
    return units


def emit_header(u) -> str:
    out = ["// Generated by tools/gen_bios_dispatch.py; do not edit.", "#pragma once",
           '#include "runtime/core/cpu_state.h"', ""]
    for fn in u["functions"]:
        out.append(f"void {fn.name}(CPUState* cpu);")
        out.append(f"constexpr u32 PSX_ENTRY_{fn.name} = {hex8(fn.entry)}u;")
        cases = " ".join(f"X({hex8(resume_pc(k))})" for k in fn.resume)
        out.append(f"#define PSX_RESUME_{fn.name}(X) {cases}".rstrip())
    out.append("")
    return "\n".join(out)


def emit_source(units) -> str:
    rows = []  # (key, function symbol)
    conts = []  # (symbol, owner, resume pc)
    unknowns = []  # (symbol, key, pc)
    bodies = []  # (key, start, end)
    for u in units:
        for fn in u["functions"]:
            rows.append((fn.entry, fn.name))
            for k in fn.resume:
                pc = resume_pc(k)
                sym = f"{fn.name}_cont_{pc:08X}"
                conts.append((sym, fn.name, pc))
                rows.append((k, sym))
            if region(fn.start) == "kernel":
                bodies += [(k, fn.start, fn.end) for k in [fn.entry] + fn.resume]
        for key, length in u["unknown"]:
            sym = f"VidaVIVO_func_{key:08X}"
            unknowns.append((sym, key, resume_pc(key)))
            rows.append((key, sym))
            if region(key) == "kernel":
                bodies.append((key, key, key + length))
    rows.sort()
    bodies.sort()
    out = ["// Dispatch table of the compiled BIOS. Generated by tools/gen_bios_dispatch.py;",
           "// do not edit.",
           '#include "runtime/bios/bios_unit.h"',
           '#include "runtime/core/traps.h"']
    for u in sorted(units, key=lambda u: u["header"]):
        out.append(f'#include "{u["header"]}"')
    out.append("")
    out.append("// Continuation entries: enter a function at one of its resume points.")
    for sym, owner, pc in conts:
        out.append(f"void {sym}(CPUState* cpu) {{ cpu->pc = {hex8(pc)}u; {owner}(cpu); }}")
    out.append("")
    out.append("// Addresses the unit has no code for.")
    for sym, key, pc in unknowns:
        out.append(f"void {sym}(CPUState* cpu) {{ psx_unknown_dispatch(cpu, {hex8(pc)}u, {hex8(key)}u); }}")
    out.append("")
    n = len(rows)
    out.append(f"// {n} rows, sorted by key.")
    out.append(f"extern const PsxBiosDispatchEntry VidaVIVO_psx_dispatch_table[{max(n, 1)}] = {{")
    for key, sym in rows:
        out.append(f"    {{{hex8(key)}u, &{sym}}},")
    if not rows:
        out.append("    {0xFFFFFFFFu, nullptr},  // placeholder, never searched")
    out.append("};")
    out.append(f"extern const u32 VidaVIVO_psx_dispatch_table_count = {n}u;")
    # The widest stretch of keys between two rows (exclusive bounds): most
    # addresses the dispatch loop sees (game code in RAM) fall inside it, and
    # a range test answers them without the table walk.
    keys = [k for k, _ in rows]
    gap_lo, gap_hi = 0, 0
    for a, b in zip(keys, keys[1:]):
        if b - a > gap_hi - gap_lo:
            gap_lo, gap_hi = a, b
    if not keys:
        gap_lo, gap_hi = 0, 0xFFFFFFFF
    out.append("// Keys strictly between these two have no row.")
    out.append(f"extern const u32 VidaVIVO_psx_dispatch_gap_lo = {hex8(gap_lo)}u;")
    out.append(f"extern const u32 VidaVIVO_psx_dispatch_gap_hi = {hex8(gap_hi)}u;")
    out.append("")
    out.append(f"extern const PsxBiosKernelBody VidaVIVO_psx_bios_kernel_bodies[{max(len(bodies), 1)}] = {{")
    for key, s, e in bodies:
        out.append(f"    {{{hex8(key)}u, {hex8(s)}u, {hex8(e)}u}},")
    if not bodies:
        out.append("    {0u, 0u, 0u},  // placeholder, never searched")
    out.append("};")
    out.append(f"extern const u32 VidaVIVO_psx_bios_kernel_body_count = {len(bodies)}u;")
    out.append("")
    out.append(f"extern const PsxBiosPatchRange VidaVIVO_psx_bios_kernel_patch_ranges[{len(PATCH_RANGES)}] = {{")
    for lo, hi in PATCH_RANGES:
        out.append(f"    {{{hex8(lo)}u, {hex8(hi)}u}},")
    out.append("};")
    out.append(f"extern const u32 VidaVIVO_psx_bios_kernel_patch_range_count = {len(PATCH_RANGES)}u;")
    out.append("")
    out.append("// The built-in backend and the registry of backends compiled into the")
    out.append("// program: constant data, initialised at compile time.")
    out.append("constinit const PsxBiosBackend VidaVIVO_psx_bios_backend = {")
    out.append("    &VidaVIVO_psx_bios_image,")
    out.append("    &VidaVIVO_psx_dispatch,")
    out.append("    &VidaVIVO_psx_dispatch_call,")
    out.append("    VidaVIVO_psx_bios_kernel_bodies,")
    out.append("    VidaVIVO_psx_bios_kernel_body_count,")
    out.append("    VidaVIVO_psx_bios_kernel_patch_ranges,")
    out.append("    VidaVIVO_psx_bios_kernel_patch_range_count,")
    out.append("};")
    out.append("constinit const PsxBiosBackend* const psx_bios_builtin_registry[] = {&VidaVIVO_psx_bios_backend};")
    out.append("constinit const u32 psx_bios_builtin_registry_count = 1u;")
    out.append("")
    return "\n".join(out)


def write_if_changed(path: str, text: str) -> None:
    data = text.encode()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="Generate the compiled BIOS's dispatch tables.")
    ap.add_argument("manifests", nargs="*")
    ap.add_argument("--cpp")
    ap.add_argument("--header-dir")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args(argv)
    try:
        units = load(args.manifests)
    except SystemExit as e:
        print(e, file=sys.stderr)
        return 1
    if args.list:
        for u in units:
            src = os.path.join(os.path.dirname(os.path.abspath(u["path"])), u["source"])
            print(f"header {u['header']}")
            print(f"source {os.path.normpath(src)}")
        return 0
    if not args.cpp:
        print("gen_bios_dispatch: --cpp is required", file=sys.stderr)
        return 1
    hdir = args.header_dir or os.path.dirname(os.path.abspath(args.cpp))
    for u in units:
        write_if_changed(os.path.join(hdir, u["header"]), emit_header(u))
    write_if_changed(args.cpp, emit_source(units))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
