#!/usr/bin/env python3
"""Runs one libFuzzer target for a bounded time in a work folder of its own.

    run_fuzz.py FUZZER [--own-seeds] --seconds N --max-len BYTES --artifacts DIR [SEED_DIR ...]

With --own-seeds the target first writes seeds of its own (it is started once with
CORVANE_FUZZ_SEEDS naming a folder); it fuzzes from those and the seed folders given.
Inputs the target makes while it runs (files it reads back, the growing corpus) live in
the work folder, which is removed when the run ends, whatever its outcome; an input that
crashed the target is kept in the artifacts folder and printed, so the failure can be
replayed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    p = argparse.ArgumentParser()
    p.add_argument("fuzzer")
    p.add_argument("--own-seeds", action="store_true")
    p.add_argument("--seconds", type=int, required=True)
    p.add_argument("--max-len", type=int, required=True)
    p.add_argument("--artifacts", required=True)
    p.add_argument("seeds", nargs="*")
    a = p.parse_intermixed_args()
    os.makedirs(a.artifacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="corvane_fuzz_")
    try:
        env = dict(os.environ, TMPDIR=work)
        own = os.path.join(work, "seeds")
        os.makedirs(own)
        if a.own_seeds:
            subprocess.run([a.fuzzer], env=dict(env, CORVANE_FUZZ_SEEDS=own), check=True)
        corpus = os.path.join(work, "corpus")
        os.makedirs(corpus)
        seeds = [d for d in a.seeds if os.path.isdir(d)]
        before = set(os.listdir(a.artifacts))
        rc = subprocess.run([a.fuzzer, "-max_total_time=%d" % a.seconds, "-max_len=%d" % a.max_len,
                             "-rss_limit_mb=2048", "-timeout=10", "-print_final_stats=1",
                             "-artifact_prefix=" + os.path.join(a.artifacts, ""), corpus, own] + seeds,
                            env=env).returncode
        for name in sorted(set(os.listdir(a.artifacts)) - before):
            path = os.path.join(a.artifacts, name)
            with open(path, "rb") as f:
                data = f.read()
            print("fuzz: %s (%d bytes): %s%s" % (path, len(data), data[:256].hex(), "..." if len(data) > 256 else ""))
        return rc
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
