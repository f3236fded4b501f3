#!/usr/bin/env python3
"""Generates the dispatch tables of compiled guest code from unit manifests.

Every compiled unit (one hand-written source of native `func_XXXXXXXX`
functions) has one manifest, a TOML file that lists its functions, their
guest code ranges and every address at which a dispatch may enter them.
From all manifests of a program this script writes:

  * one C++ source with the dispatch rows, the address index, the code
    ranges and the `PsxDispatchTables` record that ties them together;
  * one header per unit declaring the tables symbol (<prefix>_tables), its
    native functions and, for each, the constant PSX_ENTRY_<name> (the
    entry address, which PSX_FN_BEGIN records) and a macro
    PSX_RESUME_<name>(X) that expands to X(0x........) for every resume
    address of the function, so the function's resume switch is written
    from the same list as the table. A test includes this one header.

Nothing of this is kept by hand: add a function or a row to the manifest
and rebuild.

Manifest format
---------------

    unit = "boot"                 # unit name (C identifier), unique
    source = "boot.cpp"           # hand-written source of the unit's functions,
                                  # relative to the manifest's folder
    header = "boot_rows.h"        # file name of the header generated for the
                                  # unit (the source includes it), unique
    prefix = "k_boot"             # optional: symbol prefix of the unit's own
                                  # tables (default k_psx_game)
    window = [0x80010000, 0x8003FFFC]  # optional: first and last indexed word
                                  # (default the game's text window)
    guest_text = "boot.bin"       # optional: the guest text the unit was
    guest_load = 0x80010000       # written from (a fixture file) and its load
                                  # address; the unit checker compares the
                                  # source with it

    [[function]]
    name = "func_80011CA8"        # native function (C identifier), unique; it
                                  # ends in _XXXXXXXX, the entry address in
                                  # eight upper-case hex digits (as given, or
                                  # with the segment bits cleared)
    entry = 0x80011CA8            # guest entry address, KSEG0 (0x8xxxxxxx)
    range = [0x80011CA8, 0x1C4]   # code range: KSEG0 start, length in bytes
    given = [0x80011CF0]          # resume addresses the guest code's own
                                  # documentation gives: return points after
                                  # calls and other dispatch targets
    chosen = [0x80011D40]         # resume addresses we chose where none is
                                  # given; they must stay stable across builds
                                  # because guest stacks and save states hold them

`given` and `chosen` are optional (empty when absent). Unknown keys are
errors, so a misspelt key cannot silently drop rows.

Rules checked (every failure of every manifest is reported in one run, each
with the manifest and function, and the script exits with status 1):

  * a function's name ends in its entry address;
  * entries, resume addresses and range starts are word-aligned KSEG0
    addresses; range lengths are positive multiples of 4 and the range stays
    inside KSEG0;
  * the entry and every resume address lie inside the function's own range
    and inside the index window;
  * no resume address equals its function's entry;
  * no address appears twice (within or across functions), no function name
    or entry appears twice, no two code ranges overlap;
  * at most 65,535 rows (the index holds 16-bit row numbers).

Tables emitted (symbol prefix: --prefix, else the manifests' `prefix`,
else `k_psx_game`; the window likewise: --window, else `window`, else the
game's text):

  <prefix>_dispatch        rows sorted by address, 24 bytes each:
                           {addr, resume_pc (0 for an entry, else addr),
                            range_index, range_count = 1, native function}
  <prefix>_dispatch_count  number of rows
  <prefix>_dispatch_index  one u16 per guest word of the window: 1-based row
                           number, 0 for a word without a row
  <prefix>_code_ranges     (start, length) pairs, one per function in
                           ascending order, followed by (0, 0)
  <prefix>_code_range_count
  <prefix>_tables          the PsxDispatchTables record

The window defaults to the game's text, 0x80011CA8 to 0x800AEF94 inclusive;
test tables may choose another with --window. With --exclude-chosen,
functions that have any chosen resume address are left out of the tables
(their headers still declare them) so that a run keeps them interpreted.
With --cps-ctor the source also carries the static constructor that marks
the program's compiled code as following the continuation convention.

Output is deterministic: the same manifests give byte-identical files.
Headers are rewritten only when their text changes.

Other modes:
  --list   prints "header <file name>" and "source <absolute path>" for every
           manifest, then "prefix <symbol prefix>" (the build uses it to
           know the generated files).
"""

from __future__ import annotations

import argparse
import os
import re
import sys
import tomllib
from dataclasses import dataclass, field

GAME_WINDOW_LO = 0x80011CA8
GAME_WINDOW_HI = 0x800AEF94
KSEG0_LO = 0x80000000
KSEG0_END = 0xA0000000  # exclusive
MAX_ROWS = 0xFFFF
DEFAULT_PREFIX = "k_psx_game"
INDEX_PER_LINE = 32

IDENT_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
HEADER_RE = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*\.h$")

UNIT_KEYS = {"unit", "source", "header", "prefix", "window", "guest_text", "guest_load", "function"}
NAME_ADDR_RE = re.compile(r"_([0-9A-F]{8})$")
FUNCTION_KEYS = {"name", "entry", "range", "given", "chosen"}


class ManifestError(Exception):
    pass


@dataclass
class Function:
    name: str
    entry: int
    start: int
    length: int
    given: list[int]
    chosen: list[int]
    where: str  # "<manifest>: function '<name>'" for messages

    @property
    def end(self) -> int:
        return self.start + self.length

    @property
    def resume(self) -> list[int]:
        return sorted(self.given + self.chosen)


@dataclass
class Unit:
    path: str
    unit: str
    source: str
    header: str
    prefix: str | None = None
    window: tuple[int, int] | None = None
    guest_text: str | None = None
    guest_load: int | None = None
    functions: list[Function] = field(default_factory=list)


def hex8(v: int) -> str:
    return f"0x{v:08X}"


def is_u32(v) -> bool:
    return isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 0xFFFFFFFF


def in_kseg0(v: int) -> bool:
    return KSEG0_LO <= v < KSEG0_END


def read_toml(path: str) -> dict:
    try:
        with open(path, "rb") as f:
            return tomllib.load(f)
    except OSError as e:
        raise ManifestError(f"{path}: cannot read: {e.strerror}")
    except tomllib.TOMLDecodeError as e:
        raise ManifestError(f"{path}: not valid TOML: {e}")


def load_unit_header(path: str, data: dict, errors: list[str]) -> Unit | None:
    """The unit's own keys. Every problem is appended to errors; the unit is
    returned even then (with what could be read) so that its functions are
    still checked, unless its names are unusable."""
    name = os.path.basename(path)
    bad = False
    for key in sorted(set(data) - UNIT_KEYS):
        errors.append(f"{name}: unknown key '{key}'")
    vals = {}
    for key in ("unit", "source", "header"):
        v = data.get(key)
        if not isinstance(v, str) or not v:
            errors.append(f"{name}: '{key}' must be a non-empty string")
            bad = True
        vals[key] = v
    if isinstance(vals["unit"], str) and vals["unit"] and not IDENT_RE.match(vals["unit"]):
        errors.append(f"{name}: unit name '{vals['unit']}' is not a C identifier")
        bad = True
    if isinstance(vals["header"], str) and vals["header"] and (
            not HEADER_RE.match(vals["header"]) or ".." in vals["header"]):
        errors.append(f"{name}: header '{vals['header']}' must be a plain file name ending in .h")
        bad = True
    prefix = data.get("prefix")
    if prefix is not None and not (isinstance(prefix, str) and IDENT_RE.match(prefix)):
        errors.append(f"{name}: 'prefix' must be a C identifier")
        prefix = None
    window = data.get("window")
    if window is not None:
        if not (isinstance(window, list) and len(window) == 2 and all(is_u32(x) for x in window)):
            errors.append(f"{name}: 'window' must be [first word, last word]")
            window = None
        elif not window_ok(*window):
            errors.append(f"{name}: window [{hex8(window[0])}, {hex8(window[1])}] must be word-aligned KSEG0 "
                          "addresses with first <= last")
            window = None
        else:
            window = (window[0], window[1])
    guest_text = data.get("guest_text")
    guest_load = data.get("guest_load")
    if guest_text is not None and not (isinstance(guest_text, str) and guest_text):
        errors.append(f"{name}: 'guest_text' must be a non-empty string")
        guest_text = None
    if guest_load is not None and not (is_u32(guest_load) and in_kseg0(guest_load) and guest_load % 4 == 0):
        errors.append(f"{name}: 'guest_load' must be a word-aligned KSEG0 address")
        guest_load = None
    if (data.get("guest_text") is None) != (data.get("guest_load") is None):
        errors.append(f"{name}: 'guest_text' and 'guest_load' go together")
    if bad:
        return None
    return Unit(path, vals["unit"], vals["source"], vals["header"], prefix, window, guest_text, guest_load)


def window_ok(lo: int, hi: int) -> bool:
    return in_kseg0(lo) and in_kseg0(hi) and not (lo | hi) & 3 and lo <= hi


def load_function(mname: str, idx: int, f, errors: list[str]) -> Function | None:
    if not isinstance(f, dict):
        errors.append(f"{mname}: function #{idx + 1} is not a table")
        return None
    fname = f.get("name")
    ok = True
    if not isinstance(fname, str) or not IDENT_RE.match(fname):
        errors.append(f"{mname}: function #{idx + 1}: 'name' must be a C identifier")
        where = f"{mname}: function #{idx + 1}"
        ok = False
    else:
        where = f"{mname}: function '{fname}'"
    for key in sorted(set(f) - FUNCTION_KEYS):
        errors.append(f"{where}: unknown key '{key}'")
        ok = False
    entry = f.get("entry")
    if not is_u32(entry):
        errors.append(f"{where}: 'entry' must be a 32-bit address")
        ok = False
    elif isinstance(fname, str) and IDENT_RE.match(fname):
        m = NAME_ADDR_RE.search(fname)
        if not m or int(m.group(1), 16) not in (entry, entry & 0x1FFFFFFF):
            errors.append(f"{where}: the name does not match its entry {hex8(entry)} "
                          f"(it must end in _{entry:08X} or _{entry & 0x1FFFFFFF:08X})")
    rng = f.get("range")
    if not (isinstance(rng, list) and len(rng) == 2 and all(is_u32(x) for x in rng)):
        errors.append(f"{where}: 'range' must be [start, length]")
        ok = False
    lists = {}
    for key in ("given", "chosen"):
        v = f.get(key, [])
        if not (isinstance(v, list) and all(is_u32(x) for x in v)):
            errors.append(f"{where}: '{key}' must be a list of 32-bit addresses")
            ok = False
        lists[key] = v
    if not ok:
        # What can still be checked is checked, so one run reports it all.
        if is_u32(entry) and isinstance(rng, list) and len(rng) == 2 and all(is_u32(x) for x in rng):
            rows = {k: [a for a in v if is_u32(a)] if isinstance(v, list) else [] for k, v in lists.items()}
            return _CheckedOnly(fname if isinstance(fname, str) else "?", entry, rng[0], rng[1],
                                rows["given"], rows["chosen"], where)
        return None
    return Function(fname, entry, rng[0], rng[1], list(lists["given"]), list(lists["chosen"]), where)


class _CheckedOnly(Function):
    """A function with an error of its own: its addresses are still checked,
    but it takes no part in the tables or the cross-function checks."""


def check_function(fn: Function, win_lo: int, win_hi: int, errors: list[str]) -> bool:
    """Appends the function's own errors; False when its range is unusable
    (it then takes no part in the checks across functions)."""
    w = fn.where
    range_ok = True
    if not in_kseg0(fn.start):
        errors.append(f"{w}: range start {hex8(fn.start)} is not a KSEG0 address")
        range_ok = False
    elif fn.start & 3:
        errors.append(f"{w}: range start {hex8(fn.start)} is not word-aligned")
        range_ok = False
    if in_kseg0(fn.length):
        hint = (f"; for [start, length] write [{hex8(fn.start)}, 0x{fn.length - fn.start:X}]"
                if fn.length > fn.start else "")
        errors.append(f"{w}: range [{hex8(fn.start)}, {hex8(fn.length)}] looks like [start, end]: "
                      f"the second value is a length in bytes{hint}")
        range_ok = False
    elif fn.length == 0 or fn.length & 3:
        errors.append(f"{w}: range length 0x{fn.length:X} is not a positive multiple of 4")
        range_ok = False
    elif range_ok and fn.end > KSEG0_END:
        errors.append(f"{w}: range {hex8(fn.start)}+0x{fn.length:X} runs past KSEG0")
        range_ok = False

    def check_addr(addr: int, what: str) -> None:
        if not in_kseg0(addr):
            errors.append(f"{w}: {what} {hex8(addr)} is not a KSEG0 address")
            return
        if addr & 3:
            errors.append(f"{w}: {what} {hex8(addr)} is not word-aligned")
            return
        if range_ok and not (fn.start <= addr < fn.end):
            errors.append(f"{w}: {what} {hex8(addr)} lies outside the function's range "
                          f"[{hex8(fn.start)}, {hex8(fn.end)})")
        if not (win_lo <= addr <= win_hi):
            errors.append(f"{w}: {what} {hex8(addr)} lies outside the index window "
                          f"[{hex8(win_lo)}, {hex8(win_hi)}]")

    check_addr(fn.entry, "entry")
    seen = set()
    for kind in ("given", "chosen"):
        for addr in getattr(fn, kind):
            if addr == fn.entry:
                errors.append(f"{w}: resume row {hex8(addr)} equals the function's entry")
                continue
            if addr in seen:
                errors.append(f"{w}: duplicate resume row {hex8(addr)}")
                continue
            seen.add(addr)
            check_addr(addr, f"{kind} resume row")
    return range_ok


def manifest_settings(paths: list[str]) -> tuple[str | None, tuple[int, int] | None, list[str]]:
    """The prefix and window the manifests name (None when none does); they
    must agree across manifests."""
    errors: list[str] = []
    prefixes: dict[str, str] = {}
    windows: dict[tuple[int, int], str] = {}
    for path in paths:
        try:
            data = read_toml(path)
        except ManifestError:
            continue
        unit = load_unit_header(path, data, [])
        if unit is None:
            continue
        if unit.prefix:
            prefixes.setdefault(unit.prefix, os.path.basename(path))
        if unit.window:
            windows.setdefault(unit.window, os.path.basename(path))
    if len(prefixes) > 1:
        errors.append("manifests name different prefixes: " +
                      ", ".join(f"{p} ({m})" for p, m in sorted(prefixes.items())))
    if len(windows) > 1:
        errors.append("manifests name different windows: " +
                      ", ".join(f"[{hex8(w[0])}, {hex8(w[1])}] ({m})" for w, m in sorted(windows.items())))
    prefix = next(iter(prefixes)) if len(prefixes) == 1 else None
    window = next(iter(windows)) if len(windows) == 1 else None
    return prefix, window, errors


def load_units(paths: list[str], win_lo: int, win_hi: int, errors: list[str] | None = None) -> list[Unit]:
    errors = list(errors or [])
    units: list[Unit] = []
    for path in paths:
        try:
            data = read_toml(path)
        except ManifestError as e:
            errors.append(str(e))
            continue
        unit = load_unit_header(path, data, errors)
        mname = os.path.basename(path)
        funcs = data.get("function", [])
        if not isinstance(funcs, list):
            errors.append(f"{mname}: 'function' must be an array of tables ([[function]])")
            continue
        for i, f in enumerate(funcs):
            fn = load_function(mname, i, f, errors)
            if fn is None:
                continue
            range_ok = check_function(fn, win_lo, win_hi, errors)
            if unit is not None and range_ok and not isinstance(fn, _CheckedOnly):
                unit.functions.append(fn)
        if unit is not None:
            units.append(unit)

    # Across units and functions: unique names, entries, rows, ranges.
    for key, what in (("unit", "unit name"), ("header", "header")):
        seen: dict[str, str] = {}
        for u in units:
            v = getattr(u, key)
            if v in seen:
                errors.append(f"{os.path.basename(u.path)}: duplicate {what} '{v}' "
                              f"(also in {seen[v]})")
            else:
                seen[v] = os.path.basename(u.path)
    all_fns = [fn for u in units for fn in u.functions]
    names: dict[str, Function] = {}
    entries: dict[int, Function] = {}
    rows: dict[int, Function] = {}
    for fn in all_fns:
        if fn.name in names:
            errors.append(f"{fn.where}: duplicate function (also in {names[fn.name].where})")
        else:
            names[fn.name] = fn
        if fn.entry in entries:
            errors.append(f"{fn.where}: duplicate function entry {hex8(fn.entry)} "
                          f"(also {entries[fn.entry].where})")
        else:
            entries[fn.entry] = fn
        for addr in [fn.entry] + sorted(set(fn.resume) - {fn.entry}):
            other = rows.get(addr)
            if other is not None and other is not fn:
                errors.append(f"{fn.where}: duplicate row {hex8(addr)} (also in {other.where})")
            else:
                rows[addr] = fn
    widest = None
    for fn in sorted(all_fns, key=lambda f: (f.start, f.end)):
        if widest is not None and fn.start < widest.end:
            errors.append(f"{fn.where}: code range [{hex8(fn.start)}, {hex8(fn.end)}) overlaps "
                          f"[{hex8(widest.start)}, {hex8(widest.end)}) of {widest.where}")
        if widest is None or fn.end > widest.end:
            widest = fn
    if len(rows) > MAX_ROWS:
        errors.append(f"{len(rows)} rows exceed the index's limit of {MAX_ROWS}")
    if errors:
        raise ManifestError("\n".join(errors))
    return units


# ---------------------------------------------------------------- emission

def emit_header(unit: Unit, prefix: str) -> str:
    mname = os.path.basename(unit.path)
    out = [
        f"// Compiled unit \"{unit.unit}\": its tables, native functions, entries and",
        f"// resume addresses. Generated by tools/gen_dispatch.py from {mname}; do not edit.",
        f"// The functions are written in {os.path.basename(unit.source)}.",
        "#pragma once",
        '#include "runtime/core/dispatch_table.h"',
        "",
        "// The dispatch tables this unit's rows are in.",
        f"extern const PsxDispatchTables {prefix}_tables;",
        "",
    ]
    for fn in sorted(unit.functions, key=lambda f: f.start):
        out.append(f"// entry {hex8(fn.entry)}, code [{hex8(fn.start)}, {hex8(fn.end)})")
        if fn.given:
            out.append("//   given:  " + " ".join(hex8(a) for a in sorted(fn.given)))
        if fn.chosen:
            out.append("//   chosen: " + " ".join(hex8(a) for a in sorted(fn.chosen)))
        out.append(f"void {fn.name}(CPUState* cpu);")
        out.append(f"constexpr u32 PSX_ENTRY_{fn.name} = {hex8(fn.entry)}u;")
        cases = " ".join(f"X({hex8(a)})" for a in fn.resume)
        out.append(f"#define PSX_RESUME_{fn.name}(X) {cases}".rstrip())
        out.append("")
    return "\n".join(out)


def table_functions(units: list[Unit], exclude_chosen: bool) -> list[Function]:
    fns = [fn for u in units for fn in u.functions]
    if exclude_chosen:
        fns = [fn for fn in fns if not fn.chosen]
    return sorted(fns, key=lambda f: f.start)


def emit_source(units: list[Unit], prefix: str, win_lo: int, win_hi: int,
                exclude_chosen: bool, cps_ctor: bool) -> str:
    fns = table_functions(units, exclude_chosen)
    rows = []  # (addr, resume_pc, range_index, fn name)
    for ri, fn in enumerate(fns):
        rows.append((fn.entry, 0, ri, fn.name))
        for a in fn.resume:
            rows.append((a, a, ri, fn.name))
    rows.sort()
    words = (win_hi - win_lo) // 4 + 1
    index = [0] * words
    for n, (addr, _, _, _) in enumerate(rows, start=1):
        index[(addr - win_lo) // 4] = n
    entries = sum(1 for r in rows if r[1] == 0)

    p = prefix
    sources = ", ".join(os.path.basename(u.path) for u in sorted(units, key=lambda u: u.header))
    out = [
        "// Dispatch tables of the compiled guest code. Generated by",
        "// tools/gen_dispatch.py; do not edit.",
        f"// Manifests: {sources or '(none)'}",
    ]
    if exclude_chosen:
        out.append("// Functions with chosen resume rows are left out (interpreted).")
    out.append('#include "runtime/core/dispatch_table.h"')
    for u in sorted(units, key=lambda u: u.header):
        out.append(f'#include "{u.header}"')
    out.append("")

    out.append(f"// Rows: {len(rows)} ({entries} entry, {len(rows) - entries} resume).")
    if rows:
        out.append(f"extern const PsxDispatchRow {p}_dispatch[{len(rows)}] = {{")
        for addr, resume, ri, name in rows:
            out.append(f"    {{{hex8(addr)}u, {hex8(resume)}u, {ri}u, 1u, &{name}}},")
        out.append("};")
    else:
        out.append("// No rows: one placeholder that no index entry refers to.")
        out.append(f"extern const PsxDispatchRow {p}_dispatch[1] = {{{{0u, 0u, 0u, 0u, nullptr}}}};")
    out.append(f"extern const u32 {p}_dispatch_count = {len(rows)}u;")
    out.append("")

    last = max((i for i, v in enumerate(index) if v), default=-1)
    out.append(f"// Row number (1-based, 0 = none) of every word of [{hex8(win_lo)}, {hex8(win_hi)}];")
    out.append("// words after the last listed one are 0.")
    out.append(f"extern const u16 {p}_dispatch_index[{words}] = {{")
    for i in range(0, last + 1, INDEX_PER_LINE):
        chunk = index[i:min(i + INDEX_PER_LINE, last + 1)]
        out.append(f"/* {hex8(win_lo + 4 * i)} */ " + ",".join(str(v) for v in chunk) + ",")
    out.append("};")
    out.append("")

    out.append(f"// Code range (start, length) of every function, then (0, 0).")
    out.append(f"extern const u32 {p}_code_ranges[{2 * len(fns) + 2}] = {{")
    for fn in fns:
        out.append(f"    {hex8(fn.start)}u, 0x{fn.length:X}u,  // {fn.name}")
    out.append("    0u, 0u,")
    out.append("};")
    out.append(f"extern const u32 {p}_code_range_count = {len(fns)}u;")
    out.append("")

    out.append(f"extern const PsxDispatchTables {p}_tables = {{")
    out.append(f"    {p}_dispatch, {len(rows)}u, {p}_dispatch_index, {hex8(win_lo & 0x1FFFFFFF)}u, {words}u,")
    out.append(f"    {p}_code_ranges, {len(fns)}u,")
    out.append("};")
    if cps_ctor:
        out.append("")
        out.append("// Linking the compiled game marks the program's compiled code as")
        out.append("// following the continuation-passing convention.")
        out.append("namespace {")
        out.append("struct CpsModeMark {")
        out.append("    CpsModeMark() { psx_cps_mark_game_ctor(); }")
        out.append("};")
        out.append("const CpsModeMark s_cps_mode_mark;")
        out.append("}  // namespace")
    out.append("")
    return "\n".join(out)


def write_file(path: str, text: str, only_if_changed: bool) -> None:
    data = text.encode("utf-8")
    if only_if_changed:
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return
        except OSError:
            pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def parse_addr(text: str) -> int:
    try:
        v = int(text, 0)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not an address: {text}")
    if not 0 <= v <= 0xFFFFFFFF:
        raise argparse.ArgumentTypeError(f"not a 32-bit address: {text}")
    return v


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="Generate dispatch tables from unit manifests.")
    ap.add_argument("manifests", nargs="*", help="unit manifests (TOML)")
    ap.add_argument("--cpp", help="path of the table source to write")
    ap.add_argument("--header-dir", help="folder for the unit headers (default: the source's folder)")
    ap.add_argument("--prefix", default=None,
                    help=f"symbol prefix of the tables (default: the manifests' prefix, else {DEFAULT_PREFIX})")
    ap.add_argument("--window", nargs=2, type=parse_addr, metavar=("LO", "HI"),
                    help="first and last indexed word (KSEG0, inclusive)")
    ap.add_argument("--exclude-chosen", action="store_true",
                    help="leave functions with chosen resume rows out of the tables")
    ap.add_argument("--cps-ctor", action="store_true",
                    help="emit the static constructor marking continuation-passing code")
    ap.add_argument("--list", action="store_true",
                    help="print the header name and source path of every manifest")
    args = ap.parse_args(argv)

    def fail(msg: str) -> int:
        print(f"gen_dispatch: {msg}", file=sys.stderr)
        return 1

    m_prefix, m_window, settings_errors = manifest_settings(args.manifests)
    prefix = args.prefix or m_prefix or DEFAULT_PREFIX
    if not IDENT_RE.match(prefix):
        return fail(f"--prefix '{prefix}' is not a C identifier")
    win_lo, win_hi = args.window or m_window or (GAME_WINDOW_LO, GAME_WINDOW_HI)
    if not window_ok(win_lo, win_hi):
        return fail(f"window [{hex8(win_lo)}, {hex8(win_hi)}] must be word-aligned KSEG0 "
                    "addresses with LO <= HI")
    # The command line decides where it names a setting.
    settings_errors = [e for e in settings_errors
                       if not (args.prefix and "prefixes" in e) and not (args.window and "windows" in e)]

    if args.list:
        errors: list[str] = []
        for path in args.manifests:
            try:
                unit = load_unit_header(path, read_toml(path), errors)
            except ManifestError as e:
                errors.append(str(e))
                continue
            if unit is not None:
                src = os.path.join(os.path.dirname(os.path.abspath(path)), unit.source)
                print(f"header {unit.header}")
                print(f"source {os.path.normpath(src).replace(os.sep, '/')}")
        errors += settings_errors
        if errors:
            return fail("\n".join(errors))
        print(f"prefix {prefix}")
        return 0

    if not args.cpp:
        return fail("--cpp is required")
    try:
        units = load_units(args.manifests, win_lo, win_hi, settings_errors)
    except ManifestError as e:
        for line in str(e).splitlines():
            print(f"gen_dispatch: {line}", file=sys.stderr)
        return 1
    header_dir = args.header_dir or os.path.dirname(os.path.abspath(args.cpp))
    for u in units:
        write_file(os.path.join(header_dir, u.header), emit_header(u, prefix), only_if_changed=True)
    write_file(args.cpp, emit_source(units, prefix, win_lo, win_hi,
                                     args.exclude_chosen, args.cps_ctor), only_if_changed=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
