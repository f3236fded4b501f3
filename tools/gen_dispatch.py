#!/usr/bin/env python3
"""Generates the dispatch tables of compiled guest code from unit manifests.

Every compiled unit (hand-written native `func_XXXXXXXX` functions) has a
manifest, a TOML file that lists its functions, their guest code ranges and
every address at which a dispatch may enter them; a unit shared by several
groups of functions has one manifest and one source per group (fragments,
below).
From all manifests of a program this script writes:

  * one C++ source with the dispatch rows, the address index, the code
    ranges and the `PsxDispatchTables` record that ties them together;
  * one header per unit (all its fragments) declaring the tables symbol
    (<prefix>_tables), its native functions, shared bodies and entry stubs
    and, for each function, the constant PSX_ENTRY_<name> (the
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

A function may also carry

    overlaps = ["func_80011E64"]  # functions whose code range this one's may
                                  # overlap (a short routine whose range shares
                                  # its neighbour's last word); every other
                                  # overlap stays an error

Fragments. A unit shared by several groups of functions may be split into
fragments, one manifest (and one source) per group. Every fragment names
the same `unit` and `header` and a `fragment` name of its own; `prefix`,
`window`, `guest_text` and `guest_load` must agree where given. The
generator merges the fragments into one unit (one header, its rows,
ranges and resume cases) and checks every rule across the merged whole.
Two manifests of one unit without `fragment` names are an error.

    fragment = "draw"             # this manifest's fragment of the unit

Shared bodies. A guest routine with several entry points (targets of its
jump tables) has one shared body written in the unit's source,
psx_alias_body_<owner>(CPUState*, u32 entry), and one entry stub per entry,
which the generator writes into the table source: the stub records its
entry in g_psx_last_fn_entry and continues in the body with that entry.

    [[alias]]
    body = "psx_alias_body_80025D30"  # the shared body; ends in the owner's
                                  # entry address
    owner = 0x80025D30            # entry of the function whose code range the
                                  # body serves; it may be in another unit or
                                  # fragment of the same tables
    entries = [0x80025DDC, 0x80025E0C]  # one stub func_<entry> each, with an
                                  # entry row (resume pc 0)
    given = [0x80025E04]          # resume rows of the body: served by its first
    chosen = []                   # stub (lowest entry), resume pc = the row

Every entry and resume row of a body lies inside its owner's range; all its
rows carry the owner's code range.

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
  func_<entry>             the entry stub of every shared body's entry

A shared body's rows carry its owner's code range index; its entries name
their stubs (resume pc 0), its resume rows its first stub (resume pc = the
row). Declared overlaps keep both ranges; each row still has one owner.

The window defaults to the game's text, 0x80011CA8 to 0x800AEF94 inclusive;
test tables may choose another with --window. With --exclude-chosen,
functions that have any chosen resume address are left out of the tables
(their headers still declare them) so that a run keeps them interpreted.
With --cps-ctor the source also carries the static constructor that marks
the program's compiled code as following the continuation convention.

Output is deterministic: the same manifests give byte-identical files.
Headers are rewritten only when their text changes.

Other modes:
  --list   prints "header <file name>" for every unit and "source <absolute
           path>" for every manifest, then "prefix <symbol prefix>" (the build uses it to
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

UNIT_KEYS = {"unit", "source", "header", "prefix", "window", "guest_text", "guest_load", "fragment", "function",
             "alias"}
NAME_ADDR_RE = re.compile(r"_([0-9A-F]{8})$")
FUNCTION_KEYS = {"name", "entry", "range", "given", "chosen", "overlaps"}
ALIAS_KEYS = {"body", "owner", "entries", "given", "chosen"}
ALIAS_PREFIX = "psx_alias_body_"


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
    overlaps: list[str] = field(default_factory=list)
    source: str = ""  # absolute path of the source the function is written in

    @property
    def end(self) -> int:
        return self.start + self.length

    @property
    def resume(self) -> list[int]:
        return sorted(self.given + self.chosen)


@dataclass
class Alias:
    """A shared body with its entry stubs and resume rows."""
    body: str
    owner: int
    entries: list[int]
    given: list[int]
    chosen: list[int]
    where: str
    source: str = ""
    owner_fn: Function | None = None  # resolved across the tables

    @property
    def resume(self) -> list[int]:
        return sorted(self.given + self.chosen)

    @property
    def stubs(self) -> list[tuple[int, str]]:
        return [(e, f"func_{e:08X}") for e in sorted(self.entries)]

    @property
    def first_stub(self) -> str:
        return f"func_{min(self.entries):08X}"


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
    fragment: str | None = None
    functions: list[Function] = field(default_factory=list)
    aliases: list[Alias] = field(default_factory=list)
    manifests: list[str] = field(default_factory=list)  # every fragment's manifest path
    sources: list[str] = field(default_factory=list)    # every fragment's source path

    @property
    def source_path(self) -> str:
        return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(self.path)), self.source))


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
    fragment = data.get("fragment")
    if fragment is not None and not (isinstance(fragment, str) and IDENT_RE.match(fragment)):
        errors.append(f"{name}: 'fragment' must be a C identifier")
        bad = True
    if bad:
        return None
    unit = Unit(path, vals["unit"], vals["source"], vals["header"], prefix, window, guest_text, guest_load, fragment)
    unit.manifests = [path]
    unit.sources = [unit.source_path]
    return unit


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
    overlaps = f.get("overlaps", [])
    if not (isinstance(overlaps, list) and all(isinstance(x, str) and IDENT_RE.match(x) for x in overlaps)):
        errors.append(f"{where}: 'overlaps' must be a list of function names")
        ok = False
    if not ok:
        # What can still be checked is checked, so one run reports it all.
        if is_u32(entry) and isinstance(rng, list) and len(rng) == 2 and all(is_u32(x) for x in rng):
            rows = {k: [a for a in v if is_u32(a)] if isinstance(v, list) else [] for k, v in lists.items()}
            return _CheckedOnly(fname if isinstance(fname, str) else "?", entry, rng[0], rng[1],
                                rows["given"], rows["chosen"], where)
        return None
    return Function(fname, entry, rng[0], rng[1], list(lists["given"]), list(lists["chosen"]), where,
                    list(overlaps))


def load_alias(mname: str, idx: int, a, win_lo: int, win_hi: int, errors: list[str]) -> Alias | None:
    """A shared body's own keys and addresses (its owner is resolved later)."""
    if not isinstance(a, dict):
        errors.append(f"{mname}: alias #{idx + 1} is not a table")
        return None
    body = a.get("body")
    if not isinstance(body, str) or not IDENT_RE.match(body):
        errors.append(f"{mname}: alias #{idx + 1}: 'body' must be a C identifier")
        return None
    where = f"{mname}: shared body '{body}'"
    ok = True
    for key in sorted(set(a) - ALIAS_KEYS):
        errors.append(f"{where}: unknown key '{key}'")
        ok = False
    owner = a.get("owner")
    if not is_u32(owner):
        errors.append(f"{where}: 'owner' must be a 32-bit address")
        return None
    m = NAME_ADDR_RE.search(body)
    if not body.startswith(ALIAS_PREFIX) or not m or int(m.group(1), 16) not in (owner, owner & 0x1FFFFFFF):
        errors.append(f"{where}: the name must be {ALIAS_PREFIX}{owner:08X} (the owner's entry)")
        ok = False
    lists = {}
    for key in ("entries", "given", "chosen"):
        v = a.get(key, [])
        if not (isinstance(v, list) and all(is_u32(x) for x in v)):
            errors.append(f"{where}: '{key}' must be a list of 32-bit addresses")
            return None
        lists[key] = list(v)
    if not lists["entries"]:
        errors.append(f"{where}: 'entries' must name at least one entry")
        ok = False
    seen: set[int] = set()
    for key, what in (("entries", "entry"), ("given", "given resume row"), ("chosen", "chosen resume row")):
        for addr in lists[key]:
            if addr in seen:
                errors.append(f"{where}: duplicate row {hex8(addr)}")
                ok = False
                continue
            seen.add(addr)
            if not in_kseg0(addr) or addr & 3:
                errors.append(f"{where}: {what} {hex8(addr)} is not a word-aligned KSEG0 address")
                ok = False
            elif not (win_lo <= addr <= win_hi):
                errors.append(f"{where}: {what} {hex8(addr)} lies outside the index window "
                              f"[{hex8(win_lo)}, {hex8(win_hi)}]")
                ok = False
            elif addr == owner:
                errors.append(f"{where}: {what} {hex8(addr)} is the owner's own entry")
                ok = False
    if not ok:
        return None
    return Alias(body, owner, lists["entries"], lists["given"], lists["chosen"], where)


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


def merge_fragments(units: list[Unit], errors: list[str]) -> list[Unit]:
    """Manifests naming one unit are its fragments: merged into one Unit
    (the first manifest's, in path order, carries the merged lists)."""
    by_name: dict[str, list[Unit]] = {}
    for u in units:
        by_name.setdefault(u.unit, []).append(u)
    merged: list[Unit] = []
    for name, parts in by_name.items():
        if len(parts) == 1:
            merged.append(parts[0])
            continue
        parts.sort(key=lambda u: u.path)
        first = parts[0]
        mnames = ", ".join(os.path.basename(u.path) for u in parts)
        if any(u.fragment is None for u in parts):
            for u in parts[1:]:
                errors.append(f"{os.path.basename(u.path)}: duplicate unit name '{name}' "
                              f"(also in {os.path.basename(first.path)}; fragments of one unit each name "
                              "their 'fragment')")
            merged.extend(parts)  # still checked one by one
            continue
        frags: dict[str, str] = {}
        for u in parts:
            if u.fragment in frags:
                errors.append(f"{os.path.basename(u.path)}: duplicate fragment '{u.fragment}' of unit '{name}' "
                              f"(also in {frags[u.fragment]})")
            else:
                frags[u.fragment] = os.path.basename(u.path)
        for key in ("header", "prefix", "window", "guest_text", "guest_load"):
            values = {getattr(u, key) for u in parts if getattr(u, key) is not None}
            if len(values) > 1:
                errors.append(f"fragments of unit '{name}' ({mnames}) name different '{key}' values")
        unit = Unit(first.path, name, first.source, first.header, first.prefix, first.window, first.guest_text,
                    first.guest_load, None)
        for u in parts:
            for key in ("prefix", "window", "guest_text", "guest_load"):
                if getattr(unit, key) is None and getattr(u, key) is not None:
                    setattr(unit, key, getattr(u, key))
            unit.functions += u.functions
            unit.aliases += u.aliases
            unit.manifests += u.manifests
            unit.sources += u.sources
        merged.append(unit)
    return merged


def declared_overlap(a: Function, b: Function) -> bool:
    return b.name in a.overlaps or a.name in b.overlaps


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
        source = unit.source_path if unit is not None else ""
        funcs = data.get("function", [])
        if not isinstance(funcs, list):
            errors.append(f"{mname}: 'function' must be an array of tables ([[function]])")
            continue
        for i, f in enumerate(funcs):
            fn = load_function(mname, i, f, errors)
            if fn is None:
                continue
            fn.source = source
            range_ok = check_function(fn, win_lo, win_hi, errors)
            if unit is not None and range_ok and not isinstance(fn, _CheckedOnly):
                unit.functions.append(fn)
        aliases = data.get("alias", [])
        if not isinstance(aliases, list):
            errors.append(f"{mname}: 'alias' must be an array of tables ([[alias]])")
            aliases = []
        for i, a in enumerate(aliases):
            al = load_alias(mname, i, a, win_lo, win_hi, errors)
            if al is not None and unit is not None:
                al.source = source
                unit.aliases.append(al)
        if unit is not None:
            units.append(unit)
    units = merge_fragments(units, errors)

    # Across units and functions: unique headers, names, entries, rows, ranges.
    seen_headers: dict[str, str] = {}
    for u in units:
        if u.header in seen_headers:
            errors.append(f"{os.path.basename(u.path)}: duplicate header '{u.header}' "
                          f"(also in {seen_headers[u.header]})")
        else:
            seen_headers[u.header] = os.path.basename(u.path)
    all_fns = [fn for u in units for fn in u.functions]
    all_aliases = [al for u in units for al in u.aliases]
    names: dict[str, str] = {}
    entries: dict[int, Function] = {}
    rows: dict[int, str] = {}

    def claim_name(name: str, where: str, what: str) -> None:
        if name in names:
            errors.append(f"{where}: duplicate {what} (also in {names[name]})")
        else:
            names[name] = where

    def claim_row(addr: int, where: str) -> None:
        other = rows.get(addr)
        if other is not None and other != where:
            errors.append(f"{where}: duplicate row {hex8(addr)} (also in {other})")
        else:
            rows[addr] = where

    for fn in all_fns:
        claim_name(fn.name, fn.where, "function")
        if fn.entry in entries:
            errors.append(f"{fn.where}: duplicate function entry {hex8(fn.entry)} "
                          f"(also {entries[fn.entry].where})")
        else:
            entries[fn.entry] = fn
        for addr in [fn.entry] + sorted(set(fn.resume) - {fn.entry}):
            claim_row(addr, fn.where)
    for al in all_aliases:
        claim_name(al.body, al.where, "shared body")
        for _, stub in al.stubs:
            claim_name(stub, al.where, f"function (entry stub {stub})")
        for addr in sorted(set(al.entries) | set(al.resume)):
            claim_row(addr, al.where)
        owner = entries.get(al.owner)
        if owner is None:
            errors.append(f"{al.where}: its owner {hex8(al.owner)} is the entry of no function of the tables")
            continue
        al.owner_fn = owner
        for addr in sorted(al.entries) + al.resume:
            if not (owner.start <= addr < owner.end):
                errors.append(f"{al.where}: row {hex8(addr)} lies outside its owner's range "
                              f"[{hex8(owner.start)}, {hex8(owner.end)}) of {owner.where}")

    by_name = {fn.name: fn for fn in all_fns}
    for fn in all_fns:
        for other in fn.overlaps:
            o = by_name.get(other)
            if o is None:
                errors.append(f"{fn.where}: 'overlaps' names '{other}', which is no function of the tables")
            elif not (fn.start < o.end and o.start < fn.end):
                errors.append(f"{fn.where}: declares an overlap with '{other}', but their code ranges "
                              f"[{hex8(fn.start)}, {hex8(fn.end)}) and [{hex8(o.start)}, {hex8(o.end)}) "
                              "do not overlap")
    active: list[Function] = []
    for fn in sorted(all_fns, key=lambda f: (f.start, f.end)):
        active = [a for a in active if a.end > fn.start]
        for a in active:
            if not declared_overlap(fn, a):
                errors.append(f"{fn.where}: code range [{hex8(fn.start)}, {hex8(fn.end)}) overlaps "
                              f"[{hex8(a.start)}, {hex8(a.end)}) of {a.where}")
        active.append(fn)
    if len(rows) > MAX_ROWS:
        errors.append(f"{len(rows)} rows exceed the index's limit of {MAX_ROWS}")
    if errors:
        raise ManifestError("\n".join(errors))
    return units


# ---------------------------------------------------------------- emission

def emit_header(unit: Unit, prefix: str) -> str:
    mnames = ", ".join(os.path.basename(m) for m in unit.manifests)
    snames = ", ".join(os.path.basename(src) for src in unit.sources)
    out = [
        f"// Compiled unit \"{unit.unit}\": its tables, native functions, entries and",
        f"// resume addresses. Generated by tools/gen_dispatch.py from {mnames}; do not edit.",
        f"// The functions are written in {snames}.",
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
        if fn.overlaps:
            out.append("//   may overlap: " + " ".join(sorted(fn.overlaps)))
        out.append(f"void {fn.name}(CPUState* cpu);")
        out.append(f"constexpr u32 PSX_ENTRY_{fn.name} = {hex8(fn.entry)}u;")
        cases = " ".join(f"X({hex8(a)})" for a in fn.resume)
        out.append(f"#define PSX_RESUME_{fn.name}(X) {cases}".rstrip())
        out.append("")
    for al in sorted(unit.aliases, key=lambda a: (a.owner, a.body)):
        out.append(f"// shared body of the routine at {hex8(al.owner)}: entries "
                   + " ".join(hex8(e) for e in sorted(al.entries)))
        if al.given:
            out.append("//   given:  " + " ".join(hex8(a) for a in sorted(al.given)))
        if al.chosen:
            out.append("//   chosen: " + " ".join(hex8(a) for a in sorted(al.chosen)))
        out.append(f"//   resume rows served through {al.first_stub}")
        out.append(f"void {al.body}(CPUState* cpu, u32 entry);")
        cases = " ".join(f"X({hex8(a)})" for a in al.resume)
        out.append(f"#define PSX_RESUME_{al.body}(X) {cases}".rstrip())
        entries = " ".join(f"X({hex8(e)})" for e in sorted(al.entries))
        out.append(f"#define PSX_ALIAS_ENTRIES_{al.body}(X) {entries}")
        out.append("// Its entry stubs (generated with the tables).")
        for e, stub in al.stubs:
            out.append(f"void {stub}(CPUState* cpu);")
            out.append(f"constexpr u32 PSX_ENTRY_{stub} = {hex8(e)}u;")
        out.append("")
    return "\n".join(out)


def table_functions(units: list[Unit], exclude_chosen: bool) -> list[Function]:
    fns = [fn for u in units for fn in u.functions]
    if exclude_chosen:
        fns = [fn for fn in fns if not fn.chosen]
    return sorted(fns, key=lambda f: f.start)


def table_aliases(units: list[Unit], fns: list[Function], exclude_chosen: bool) -> list[Alias]:
    """The shared bodies whose owner is in the tables (and, with
    --exclude-chosen, that have no chosen row)."""
    kept = {id(fn) for fn in fns}
    out = [al for u in units for al in u.aliases if id(al.owner_fn) in kept]
    if exclude_chosen:
        out = [al for al in out if not al.chosen]
    return sorted(out, key=lambda a: (a.owner, a.body))


def emit_source(units: list[Unit], prefix: str, win_lo: int, win_hi: int,
                exclude_chosen: bool, cps_ctor: bool) -> str:
    fns = table_functions(units, exclude_chosen)
    aliases = table_aliases(units, fns, exclude_chosen)
    range_of = {id(fn): ri for ri, fn in enumerate(fns)}
    rows = []  # (addr, resume_pc, range_index, fn name)
    for ri, fn in enumerate(fns):
        rows.append((fn.entry, 0, ri, fn.name))
        for a in fn.resume:
            rows.append((a, a, ri, fn.name))
    for al in aliases:
        ri = range_of[id(al.owner_fn)]
        for e, stub in al.stubs:
            rows.append((e, 0, ri, stub))
        for a in al.resume:
            rows.append((a, a, ri, al.first_stub))
    rows.sort()
    words = (win_hi - win_lo) // 4 + 1
    index = [0] * words
    for n, (addr, _, _, _) in enumerate(rows, start=1):
        index[(addr - win_lo) // 4] = n
    entries = sum(1 for r in rows if r[1] == 0)

    p = prefix
    sources = ", ".join(os.path.basename(m) for u in sorted(units, key=lambda u: u.header) for m in u.manifests)
    out = [
        "// Dispatch tables of the compiled guest code. Generated by",
        "// tools/gen_dispatch.py; do not edit.",
        f"// Manifests: {sources or '(none)'}",
    ]
    if exclude_chosen:
        out.append("// Functions with chosen resume rows are left out (interpreted).")
    out.append('#include "runtime/core/dispatch_table.h"')
    if any(u.aliases for u in units):
        out.append('#include "runtime/core/cycles.h"')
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
    all_aliases = sorted((al for u in units for al in u.aliases), key=lambda a: (a.owner, a.body))
    if all_aliases:
        out.append("")
        out.append("// Entry stubs of the shared bodies: each records its entry as the")
        out.append("// function entry and continues in its body with that entry.")
        for al in all_aliases:
            for e, stub in al.stubs:
                out.append(f"void {stub}(CPUState* cpu) {{")
                out.append(f"    g_psx_last_fn_entry = {hex8(e)}u;")
                out.append(f"    {al.body}(cpu, {hex8(e)}u);")
                out.append("}")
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
        headers: list[str] = []
        for path in args.manifests:
            try:
                unit = load_unit_header(path, read_toml(path), errors)
            except ManifestError as e:
                errors.append(str(e))
                continue
            if unit is not None:
                if unit.header not in headers:
                    headers.append(unit.header)
                    print(f"header {unit.header}")
                print(f"source {unit.source_path.replace(os.sep, '/')}")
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
