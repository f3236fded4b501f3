#!/usr/bin/env python3
"""Fails when a global symbol is defined in more than one of the project's
static libraries, or in two object files of one library. The linker takes
the first archive member that defines a symbol and never looks at the
others, so a stand-in left beside the real code would silently shadow it;
this check makes that a build failure.

    duplicate_symbols.py ARCHIVE...

Strong definitions only: weak and unique symbols (inline functions, template
instances, vtables emitted in several objects) are meant to be merged.
"""

import subprocess
import sys

STRONG = set("TDBRGSCA")  # text, data, bss, read-only, small data, common, absolute


def defined_symbols(archive):
    """(symbol, "archive[member]") for each strong global definition."""
    out = subprocess.run(["nm", "--defined-only", "-g", "-A", "-P", archive], check=True, capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 3 or not parts[0].endswith(":"):
            continue
        if parts[2] in STRONG:
            found.append((parts[1], parts[0][:-1]))
    return found


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return out.splitlines()


def duplicates(archives):
    """Symbol -> the archive members defining it, for symbols defined twice."""
    owners = {}
    for a in archives:
        for name, where in defined_symbols(a):
            owners.setdefault(name, []).append(where)
    return {name: places for name, places in owners.items() if len(places) > 1}


def main(argv):
    archives = argv[1:]
    if not archives:
        print("usage: duplicate_symbols.py ARCHIVE...", file=sys.stderr)
        return 2
    dup = duplicates(archives)
    if not dup:
        print("no global symbol is defined twice in %d libraries" % len(archives))
        return 0
    names = sorted(dup)
    for name, pretty in zip(names, demangle(names)):
        print("%s defined in: %s" % (pretty, ", ".join(dup[name])))
    print("%d symbol(s) defined more than once" % len(dup), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
