#!/usr/bin/env python3
"""A stand-in overlay compile command for the autocompile tests.

fake_compile.py VARIANT FOLDER LIBRARY CODE_HEX

Publishes LIBRARY as the native code of the guest function at 0x80100000
whose bytes are CODE_HEX: the manifest's CRC comes from zlib.crc32, both
files are written under temporary names and renamed into FOLDER, then the
protocol lines are printed. VARIANT selects how the run goes wrong. A LIBRARY ending in ".c" is built
here with $FAKE_CC (gcc by default, or tcc)."""
import os
import shutil
import subprocess
import sys
import zlib

variant, folder, library, code_hex = sys.argv[1:5]
code = bytes.fromhex(code_hex)
if variant == "hang":
    # The pid first: the run's time limit may end the compile below on a
    # loaded machine, and the test looks for this process by it.
    with open(os.path.join(folder, "hang.pid"), "w") as f:
        f.write(str(os.getpid()))
if variant == "from_capture":
    # Compile only what the capture store shows: the function's bytes must
    # be in a captured region, with its entry among the executed words.
    import base64
    import json
    with open(os.environ["PSX_OVERLAY_CAPTURES"]) as f:
        regions = json.load(f)
    found = False
    for r in regions:
        base = int(r["load_addr"], 16)
        data = base64.b64decode(r["bytes_b64"])
        off = 0x80100000 - base
        if 0 <= off and data[off:off + len(code)] == code and "0x80100000" in r["executed_pcs"]:
            found = True
    if not found:
        print("PSX_SHARD_RESULT ok=0 failed=1 skipped=0")
        sys.exit(1)
crc = zlib.crc32(code) & 0xFFFFFFFF
name = "00100000_%08x" % crc
os.makedirs(folder, exist_ok=True)
manifest = "F 80100000 %08X\nR 80100000 %X\n" % (crc, len(code))
tmp = os.path.join(folder, ".tmp_" + name)
with open(tmp + ".ranges", "w") as f:
    f.write(manifest)
os.replace(tmp + ".ranges", os.path.join(folder, name + ".ranges"))
if library.endswith(".c"):
    # Plain C built as the cache tiers build it: gcc -shared -fPIC or tcc -shared.
    cc = os.environ.get("FAKE_CC", "gcc")
    flags = ["-shared"] if os.path.basename(cc) == "tcc" else ["-shared", "-fPIC", "-O1"]
    defines = ["-DOVL_ABI=%su" % ("0x0002001D" if variant == "wrong_abi" else "0x0002001E"),
               "-DWRONG_BIAS=%su" % ("1" if variant == "wrong_code" else "0")]
    if variant == "missing_export":
        defines.append("-Dfunc_80100000=func_80100004")
    subprocess.run([cc] + flags + defines + ["-o", tmp + ".so", library], check=True)
else:
    shutil.copyfile(library, tmp + ".so")
os.chmod(tmp + ".so", 0o644)
target = os.path.join(folder, name + ".so")
os.replace(tmp + ".so", target)

published = target
if variant == "outside":
    published = shutil.copy(target, os.path.join(os.environ.get("TMPDIR", "/tmp"), name + ".so"))
if variant == "symlink":
    link = os.path.join(folder, "00100000_00000001.so")
    os.symlink(target, link)
    published = link
if variant == "hang":
    import time
    print("PSX_SHARD_PUBLISHED " + published, flush=True)
    time.sleep(3600)
if variant == "long_line":
    print("x" * 5000)
print("PSX_SHARD_PUBLISHED " + published, flush=True)
if variant == "no_newline":
    sys.stdout.write("PSX_SHARD_RESULT ok=1 failed=0 skipped=0")
    sys.exit(0)
if variant == "bare_word":
    print("PSX_SHARD_RESULT ok=1 failed=0 skipped=0 done")
    sys.exit(0)
print("PSX_SHARD_RESULT ok=1 failed=0 skipped=0 ms=120")
sys.exit(1 if variant == "exit1" else 0)
