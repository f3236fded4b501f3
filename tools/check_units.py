#!/usr/bin/env python3
"""Checks hand-written compiled units against their manifests and, where the
guest text exists, against that text.

The manifests given are loaded together, grouped by the tables they build
(their symbol prefix), so fragments of one unit are merged and every rule
of the generator holds across the merged whole.

For every function and shared body of a unit:
  * every block (PSX_BLOCK, PSX_BLOCK_F, PSX_BH_BLOCK, PSX_BH_BLOCK_F) lies
    inside the code range (a shared body's is its owner's);
  * every row it serves (entry, resume rows; a shared body's entries and
    resume rows) starts exactly one block of its source;
  * every call's return address is a row of the caller (for a shared body
    also a row of its owner, which holds the block too), so the dispatcher
    can come back to it: PSX_JAL_LINK / PSX_JALR_LINK in the instruction
    form, PSX_CALL, PSX_CALL_REG and PSX_KCALL in the behavioural form;
  * every instruction-form event lies inside the range;
  * PSX_RUN_ON(cpu, X) is followed by the block at X;
  * PSX_FALL_THROUGH(cpu, next) names a function or entry stub of the
    tables whose entry is the first word after the range (a gap of data in
    between is never run as text).

For every unit whose manifest names its guest text (`guest_text`, a file in
the fixture folder, loaded at `guest_load`), in the instruction form:
  * each instruction's pc follows the one before it within its block
    (the block's first instruction is at the block's address);
  * each instruction word written in the source (psx_cu_load, psx_cu_store,
    psx_cu_alu, the GTE helpers, psx_cu_syscall) equals the word at its pc;
  * each register mask given to psx_cu_insn equals the mask the cycle step
    takes for the word at its pc (r0 aside);
  * each block's instruction count equals both the instructions written in
    it and the guest text's block: from its address up to a branch or jump
    and its delay slot, or up to the next block of the function;
  * a block's closing branch has its delay slot inside the range;
  * in a source that makes run-ons block exits (PSX_CU_RUNON_EXIT 1), every
    block that runs on into the next block is marked with PSX_RUN_ON.

Behavioural-form functions (their source has no instruction events) are
checked for blocks, their counts against the text (delay slots inside the
range included), rows, run-ons, fall-throughs and call returns.

Usage: check_units.py [--fixture-dir DIR] MANIFEST...
Prints every problem found ("<source>:<line>: <function>: <message>") and
exits with status 1 when there is any.
"""

from __future__ import annotations

import argparse
import os
import re
import struct
import sys
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_dispatch  # noqa: E402

# ------------------------------------------------------------------ decoding
# Register roles of the cycle step (runtime/core/mips_decode.h): bit 0 rs,
# bit 1 rt, bit 2 rd, bit 3 r31. Loads name only rs; coprocessor
# instructions name none.
RS, RT, RD, R31 = 1, 2, 4, 8
OP_ROLES = [0] * 64
OP_ROLES[0x01] = RS
OP_ROLES[0x03] = R31
OP_ROLES[0x04] = OP_ROLES[0x05] = RS | RT
OP_ROLES[0x06] = OP_ROLES[0x07] = RS
for _op in range(0x08, 0x0F):
    OP_ROLES[_op] = RS | RT
OP_ROLES[0x0F] = RT
for _op in range(0x20, 0x27):
    OP_ROLES[_op] = RS
for _op in (0x28, 0x29, 0x2A, 0x2B, 0x2E):
    OP_ROLES[_op] = RS | RT
SPECIAL_ROLES = [0] * 64
for _fn in (0x00, 0x02, 0x03):
    SPECIAL_ROLES[_fn] = RT | RD
for _fn in (0x04, 0x06, 0x07):
    SPECIAL_ROLES[_fn] = RS | RT | RD
SPECIAL_ROLES[0x08] = SPECIAL_ROLES[0x09] = RS | RD
SPECIAL_ROLES[0x10] = SPECIAL_ROLES[0x12] = RD
SPECIAL_ROLES[0x11] = SPECIAL_ROLES[0x13] = RS
for _fn in range(0x18, 0x1C):
    SPECIAL_ROLES[_fn] = RS | RT
for _fn in list(range(0x20, 0x28)) + [0x2A, 0x2B]:
    SPECIAL_ROLES[_fn] = RS | RT | RD


def step_mask(w: int) -> int:
    """The register mask of the cycle step for instruction word w, r0 removed."""
    op, rs, rt, rd = w >> 26, (w >> 21) & 31, (w >> 16) & 31, (w >> 11) & 31
    roles = SPECIAL_ROLES[w & 63] if op == 0 else OP_ROLES[op]
    if op == 1 and (rt & 0x1E) == 0x10:
        roles |= R31
    mask = 0
    if roles & RS:
        mask |= 1 << rs
    if roles & RT:
        mask |= 1 << rt
    if roles & RD:
        mask |= 1 << rd
    if roles & R31:
        mask |= 1 << 31
    return mask & ~1


def ends_block(w: int) -> bool:
    """Branches and jumps (their delay slot still belongs to the block)."""
    op = w >> 26
    if op == 0:
        return (w & 63) in (0x08, 0x09)
    return op in (0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07)


# ------------------------------------------------------------------ parsing

@dataclass
class Event:
    kind: str  # "block", "insn", "word", "call"
    line: int
    pc: int = 0
    count: int = 0
    word: int | None = None
    mask: int | None = None
    text: str = ""


@dataclass
class Body:
    name: str
    line: int
    events: list[Event] = field(default_factory=list)


NUM = r"(0x[0-9A-Fa-f]+|\d+)u?"
EVENT_RES = [
    ("block", re.compile(r"\bPSX_(?:BH_)?BLOCK(?:_F)?\(\s*cpu\s*,\s*" + NUM + r"\s*,\s*" + NUM
                         + r"\s*(?:,[^;]*?)?\)\s*;")),
    ("runon", re.compile(r"\bPSX_RUN_ON\(\s*cpu\s*,\s*" + NUM + r"\s*\)")),
    ("fall", re.compile(r"\bPSX_FALL_THROUGH\(\s*cpu\s*,\s*(\w+)\s*\)")),
    ("insn", re.compile(r"\bpsx_cu_insn\(\s*cpu\s*,\s*" + NUM + r"\s*,\s*([^;]*?)\)\s*;")),
    ("alu", re.compile(r"\bpsx_cu_alu\(\s*cpu\s*,\s*" + NUM)),
    ("worded", re.compile(r"\b(?:psx_cu_load|psx_cu_store|psx_cu_load_checked|psx_cu_store_checked|PSX_LOAD_CHECKED|"
                          r"PSX_STORE_CHECKED|psx_cu_lwc2|psx_cu_swc2|psx_cu_mtc2|psx_cu_mfc2|psx_cu_cfc2|"
                          r"psx_cu_cop2)\(\s*cpu\s*,\s*" + NUM + r"\s*,\s*" + NUM)),
    ("syscall", re.compile(r"\bpsx_cu_syscall\(\s*cpu\s*,\s*" + NUM + r"\s*,\s*" + NUM)),
    ("jal", re.compile(r"\bPSX_JAL_LINK\(\s*cpu\s*,\s*" + NUM + r"\s*\)")),
    ("jalr", re.compile(r"\bPSX_JALR_LINK\(\s*cpu\s*,\s*[^,]+,\s*" + NUM + r"\s*\)")),
    ("bcall", re.compile(r"\bPSX_(?:CALL|CALL_REG|KCALL)\(\s*cpu\s*,(?:[^,;]+,)+\s*" + NUM + r"\s*\)")),
]


def strip_comments(text: str) -> str:
    """Removes comments, keeping line numbers."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text[i] == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def eval_mask(expr: str) -> int | None:
    e = re.sub(r"PSX_RM\(\s*(\d+)\s*\)", lambda m: f"(1<<{int(m.group(1)) & 31})", expr.strip())
    e = re.sub(r"(0x[0-9A-Fa-f]+|\d+)u\b", r"\1", e)
    if not re.fullmatch(r"[0-9a-fA-Fx()<|\s]*", e) or not e.strip():
        return None
    try:
        return int(eval(e, {"__builtins__": {}}, {}))  # digits, shifts and ors only
    except Exception:
        return None


def parse_bodies(text: str, names: set[str]) -> dict[str, Body]:
    clean = strip_comments(text)
    bodies: dict[str, Body] = {}
    head = re.compile(r"\bvoid\s+(\w+)\s*\(\s*CPUState\s*\*\s*\w+\s*(?:,\s*u32\s+\w+\s*)?\)\s*\{")
    ends = re.compile(r"\bPSX_(?:FN|ALIAS)_END\b")
    for m in head.finditer(clean):
        name = m.group(1)
        if name not in names:
            continue
        e = ends.search(clean, m.end())
        end = e.start() if e else len(clean)
        body = Body(name, clean.count("\n", 0, m.start()) + 1)
        chunk = clean[m.end():end]
        base_line = clean.count("\n", 0, m.end()) + 1
        found = []
        for kind, rx in EVENT_RES:
            for e in rx.finditer(chunk):
                found.append((e.start(), kind, e))
        for pos, kind, e in sorted(found, key=lambda t: t[0]):
            line = base_line + chunk.count("\n", 0, pos)
            num = lambda k: int(e.group(k), 0)  # noqa: E731
            if kind == "block":
                body.events.append(Event("block", line, pc=num(1), count=num(2)))
            elif kind == "runon":
                body.events.append(Event("runon", line, pc=num(1)))
            elif kind == "fall":
                body.events.append(Event("fall", line, text=e.group(1)))
            elif kind == "insn":
                body.events.append(Event("insn", line, pc=num(1), mask=eval_mask(e.group(2)), text=e.group(2)))
            elif kind == "alu":
                body.events.append(Event("word", line, word=num(1)))
            elif kind == "worded":
                body.events.append(Event("insn", line, pc=num(1), word=num(2)))
            elif kind == "syscall":
                body.events.append(Event("insn", line, pc=num(1), word=((num(2) & 0xFFFFF) << 6) | 0x0C))
            elif kind in ("jal", "jalr"):
                body.events.append(Event("call", line, pc=num(1) + 8, text="call"))
            else:
                body.events.append(Event("call", line, pc=num(1), text="call"))
        bodies[name] = body
    return bodies


# ------------------------------------------------------------------ checking

@dataclass
class Served:
    """What one native body serves: a function, or a shared body over its
    owner's range."""
    name: str
    start: int
    end: int
    rows: set[int]
    returns: set[int]  # rows a call made here may return to
    source: str
    runon_exit: bool = False  # the source makes run-ons block exits (PSX_CU_RUNON_EXIT 1)


RUNON_EXIT_RE = re.compile(r"^\s*#\s*define\s+PSX_CU_RUNON_EXIT\s+1\b", re.M)


class Checker:
    def __init__(self, fixture_dir: str | None):
        self.fixture_dir = fixture_dir
        self.problems: list[str] = []

    def report(self, src: str, line: int, fn: str, msg: str) -> None:
        self.problems.append(f"{src}:{line}: {fn}: {msg}")

    def check_manifests(self, paths: list[str]) -> None:
        groups: dict[str | None, list[str]] = {}
        for path in paths:
            prefix, _, _ = gen_dispatch.manifest_settings([path])
            groups.setdefault(prefix, []).append(path)
        for group in groups.values():
            try:
                prefix, window, settings = gen_dispatch.manifest_settings(group)
                lo, hi = window or (gen_dispatch.GAME_WINDOW_LO, gen_dispatch.GAME_WINDOW_HI)
                units = gen_dispatch.load_units(group, lo, hi, settings)
            except gen_dispatch.ManifestError as e:
                names = ", ".join(os.path.basename(p) for p in group)
                for line in str(e).splitlines():
                    self.problems.append(f"{names}: {line}")
                continue
            entries = {fn.name: fn.entry for u in units for fn in u.functions}
            for u in units:
                for al in u.aliases:
                    entries.update({stub: e for e, stub in al.stubs})
            for unit in units:
                self.check_unit(unit, entries)

    def check_manifest(self, path: str) -> None:
        self.check_manifests([path])

    def guest_text(self, unit) -> bytes | None:
        if not unit.guest_text:
            return None
        where = os.path.join(self.fixture_dir or ".", unit.guest_text)
        try:
            with open(where, "rb") as f:
                return f.read()
        except OSError as e:
            self.problems.append(f"{os.path.basename(unit.path)}: guest text {where}: {e.strerror}")
            return None

    def check_unit(self, unit, entries: dict[str, int]) -> None:
        served: list[Served] = []
        for fn in unit.functions:
            rows = {fn.entry} | set(fn.resume)
            served.append(Served(fn.name, fn.start, fn.end, rows, rows, fn.source))
        for al in unit.aliases:
            owner = al.owner_fn
            rows = set(al.entries) | set(al.resume)
            served.append(Served(al.body, owner.start, owner.end, rows,
                                 rows | {owner.entry} | set(owner.resume), al.source))
        texts: dict[str, str | None] = {}
        for sv in served:
            if sv.source not in texts:
                try:
                    with open(sv.source, encoding="utf-8") as f:
                        texts[sv.source] = f.read()
                except OSError as e:
                    self.problems.append(f"{os.path.basename(unit.path)}: source {sv.source}: {e.strerror}")
                    texts[sv.source] = None
        bodies: dict[str, dict[str, Body]] = {}
        for path, text in texts.items():
            if text is not None:
                bodies[path] = parse_bodies(text, {sv.name for sv in served if sv.source == path})
        for sv in served:
            text = texts.get(sv.source)
            sv.runon_exit = bool(text and RUNON_EXIT_RE.search(strip_comments(text)))
        image = self.guest_text(unit)
        for sv in sorted(served, key=lambda v: (v.start, v.name)):
            if texts.get(sv.source) is None:
                continue
            src = os.path.basename(sv.source)
            body = bodies[sv.source].get(sv.name)
            if body is None:
                self.problems.append(f"{src}: {sv.name}: no function body found")
                continue
            self.check_function(src, sv, body, image, unit.guest_load, entries)

    def check_function(self, src, fn: Served, body: Body, image, load, entries: dict[str, int]) -> None:
        in_range = lambda a: fn.start <= a < fn.end  # noqa: E731
        blocks = [e for e in body.events if e.kind == "block"]
        for b in blocks:
            if not in_range(b.pc):
                self.report(src, b.line, fn.name, f"block 0x{b.pc:08X} lies outside the function's range "
                                                  f"[0x{fn.start:08X}, 0x{fn.end:08X})")
        for row in sorted(fn.rows):
            n = sum(1 for b in blocks if b.pc == row)
            if n != 1:
                self.report(src, body.line, fn.name, f"row 0x{row:08X} starts {n} blocks of the source; "
                                                     "every row starts exactly one")
        for i, e in enumerate(body.events):
            if e.kind == "call" and e.pc not in fn.returns:
                self.report(src, e.line, fn.name, f"the call's return address 0x{e.pc:08X} is not a row of the "
                                                  "function (add it to the manifest's given or chosen rows)")
            if e.kind == "insn" and not in_range(e.pc):
                self.report(src, e.line, fn.name, f"instruction at 0x{e.pc:08X} lies outside the function's range "
                                                  f"[0x{fn.start:08X}, 0x{fn.end:08X})")
            if e.kind == "runon":
                nxt = next((x for x in body.events[i + 1:] if x.kind in ("block", "insn", "call")), None)
                if nxt is None or nxt.kind != "block" or nxt.pc != e.pc:
                    self.report(src, e.line, fn.name, f"the run-on to 0x{e.pc:08X} is not followed by the block "
                                                      "at that address")
            if e.kind == "fall":
                target = entries.get(e.text)
                if target is None:
                    self.report(src, e.line, fn.name, f"falls through into '{e.text}', which is no function or "
                                                      "entry stub of the tables")
                elif target != fn.end:
                    self.report(src, e.line, fn.name, f"falls through into '{e.text}' at 0x{target:08X}, but its "
                                                      f"code ends at 0x{fn.end:08X} (the guest runs on into the "
                                                      "word after the range only)")
        if image is None:
            return

        def word_at(pc: int) -> int | None:
            off = pc - load
            if pc < load or off + 4 > len(image):
                return None
            return struct.unpack_from("<I", image, off)[0]

        block_starts = {b.pc for b in blocks}
        # The behavioural form writes no instruction: only its blocks'
        # instruction counts are compared with the text.
        behavioural = not any(e.kind == "insn" for e in body.events)
        # Instruction events of each block, with the ALU words attached.
        current = None
        written: list[Event] = []
        runons: list[int] = []  # run-on targets written since the current block
        for e in body.events:
            if e.kind == "block":
                if current is not None:
                    self.check_block(src, fn, current, written, word_at, block_starts, behavioural, runons)
                current, written, runons = e, [], []
            elif e.kind == "runon":
                runons.append(e.pc)
            elif e.kind == "insn":
                if current is None:
                    self.report(src, e.line, fn.name, f"instruction at 0x{e.pc:08X} before the first block")
                    continue
                written.append(Event("insn", e.line, pc=e.pc, word=e.word, mask=e.mask, text=e.text))
            elif e.kind == "word" and written:
                if written[-1].word is None:
                    written[-1].word = e.word
        if current is not None:
            self.check_block(src, fn, current, written, word_at, block_starts, behavioural, runons)

    def check_block(self, src, fn: Served, block: Event, written: list[Event], word_at, block_starts,
                    behavioural: bool, runons: list[int]) -> None:
        # The guest text's block: up to a branch or jump and its delay slot,
        # or up to the next block. Only words inside the range count: a
        # delay slot past the range's end is reported, never counted.
        count, pc = 0, block.pc
        while True:
            w = word_at(pc)
            if w is None or pc >= fn.end:
                break
            count += 1
            if ends_block(w):
                if pc + 4 >= fn.end:
                    self.report(src, block.line, fn.name, f"the branch at 0x{pc:08X} has its delay slot "
                                                          f"0x{pc + 4:08X} outside the function's range "
                                                          f"[0x{fn.start:08X}, 0x{fn.end:08X})")
                else:
                    count += 1
                break
            pc += 4
            if pc in block_starts:
                if fn.runon_exit and pc not in runons:
                    self.report(src, block.line, fn.name, f"block 0x{block.pc:08X} runs on into 0x{pc:08X} without "
                                                          "PSX_RUN_ON (this source makes run-ons block exits)")
                break
        if block.count != count:
            self.report(src, block.line, fn.name, f"block 0x{block.pc:08X} is given {block.count} instructions; "
                                                  f"the guest text's block has {count}")
        if behavioural:
            return
        if len(written) != block.count:
            self.report(src, block.line, fn.name, f"block 0x{block.pc:08X} is given {block.count} instructions; "
                                                  f"{len(written)} are written in it")
        for i, e in enumerate(written):
            expected = block.pc + 4 * i
            if e.pc != expected:
                self.report(src, e.line, fn.name, f"instruction pc 0x{e.pc:08X} where the block's next "
                                                  f"instruction is at 0x{expected:08X}")
                continue
            w = word_at(e.pc)
            if w is None:
                self.report(src, e.line, fn.name, f"pc 0x{e.pc:08X} lies outside the guest text")
                continue
            if e.word is not None and e.word != w:
                self.report(src, e.line, fn.name, f"word 0x{e.word:08X} at 0x{e.pc:08X}; the guest text has "
                                                  f"0x{w:08X}")
            if e.mask is None and e.text:
                self.report(src, e.line, fn.name, f"register mask '{e.text}' at 0x{e.pc:08X} is not a constant "
                                                  "the checker can read (use PSX_RM(n) | ...)")
            elif e.mask is not None and (e.mask & ~1) != step_mask(w):
                self.report(src, e.line, fn.name, f"register mask 0x{e.mask & ~1:08X} at 0x{e.pc:08X}; the "
                                                  f"instruction 0x{w:08X} needs 0x{step_mask(w):08X}")


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="Check compiled units against manifests and guest text.")
    ap.add_argument("manifests", nargs="+")
    ap.add_argument("--fixture-dir", help="folder of the guest text files")
    args = ap.parse_args(argv)
    checker = Checker(args.fixture_dir)
    checker.check_manifests(args.manifests)
    for p in checker.problems:
        print(f"check_units: {p}", file=sys.stderr)
    if checker.problems:
        return 1
    print(f"check_units: {len(args.manifests)} manifests checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
