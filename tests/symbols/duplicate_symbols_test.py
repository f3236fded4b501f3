#!/usr/bin/env python3
"""The duplicate-symbol check itself, on small archives built here: a strong
function or variable defined in two libraries, or in two objects of one
library, fails it; weak definitions and file-local (static) ones do not
concern it."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, HERE)
import duplicate_symbols  # noqa: E402


def archive(folder, name, sources):
    objs = []
    for i, text in enumerate(sources):
        src = os.path.join(folder, "%s_%d.c" % (name, i))
        with open(src, "w") as f:
            f.write(text)
        obj = src[:-2] + ".o"
        subprocess.run(["cc", "-c", "-o", obj, src], check=True)
        objs.append(obj)
    lib = os.path.join(folder, "lib%s.a" % name)
    subprocess.run(["ar", "rcs", lib] + objs, check=True)
    return lib


class Check(unittest.TestCase):
    def test_cases(self):
        cases = [  # (library a sources, library b sources, {duplicated name: its definitions as (library, object)})
            (["int f(void) { return 1; }\n"], ["int f(void) { return 2; }\n"], {"f": [("a", 0), ("b", 0)]}),
            (["int g_value = 3;\n"], ["int g_value = 4;\n"], {"g_value": [("a", 0), ("b", 0)]}),
            (["int f(void) { return 1; }\n", "int f(void) { return 2; }\n"], ["int h(void) { return 3; }\n"],
             {"f": [("a", 0), ("a", 1)]}),
            (["int f(void) { return 1; }\n"], ["int h(void) { return 2; }\n"], {}),
            (["__attribute__((weak)) int w(void) { return 1; }\n"], ["__attribute__((weak)) int w(void) { return 2; }\n"],
             {}),
            (["static int s(void) { return 1; } int a(void) { return s(); }\n"],
             ["static int s(void) { return 2; } int b(void) { return s(); }\n"], {}),
        ]
        for a_src, b_src, want in cases:
            with self.subTest(a=a_src, b=b_src), tempfile.TemporaryDirectory() as d:
                libs = {"a": archive(d, "a", a_src), "b": archive(d, "b", b_src)}
                self.assertEqual(sorted(duplicate_symbols.duplicates(list(libs.values()))), sorted(want))
                r = subprocess.run([sys.executable, os.path.join(HERE, "duplicate_symbols.py")] + list(libs.values()),
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode, 1 if want else 0, r.stdout + r.stderr)
                for name, places in want.items():
                    where = ", ".join("%s[%s_%d.o]" % (libs[lib], lib, i) for lib, i in places)
                    self.assertIn("%s defined in: %s" % (name, where), r.stdout)


if __name__ == "__main__":
    unittest.main()
