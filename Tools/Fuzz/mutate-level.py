#!/usr/bin/env python3
"""Plays the built game with one 32-bit word of a level file changed at random, many times.

Each run gets a bundle folder of its own: a link to the player, the data
folder's files as links, and the mutated level as a real file. The player runs
headless for a few frames; it must end with status 0 (played) or 1 (refused
the data, with an error naming the level). Any other end, a signal or the time
limit is a finding: its level and its log are kept in the output folder.

    mutate-level.py --player build/default/Classes/FenraPlayer --runs 1000
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile


def make_bundle(player, data, level_name, root):
    bundle = tempfile.mkdtemp(prefix="bundle-", dir=root)
    try:
        os.link(player, os.path.join(bundle, "FenraPlayer"))
    except OSError:
        shutil.copy(player, os.path.join(bundle, "FenraPlayer"))
    os.mkdir(os.path.join(bundle, "Data"))
    for name in os.listdir(data):
        if name != level_name:
            os.symlink(os.path.join(data, name), os.path.join(bundle, "Data", name))
    return bundle


def run_one(index, args, original, bundle):
    rng = random.Random(args.seed * 1000003 + index)
    words = len(original) // 4
    at = rng.randrange(words) * 4
    value = rng.getrandbits(32)
    level = bytearray(original)
    level[at:at + 4] = struct.pack("<I", value)
    with open(os.path.join(bundle, "Data", args.level), "wb") as out:
        out.write(level)
    home = os.path.join(bundle, "home")
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    try:
        done = subprocess.run([os.path.join(bundle, "FenraPlayer"), "-frames", str(args.frames)], cwd=bundle,
                              env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=args.seconds)
        status, log = done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired as expired:
        status, log = "hang", (expired.stdout or b"") + (expired.stderr or b"")
    shutil.rmtree(home, ignore_errors=True)
    finding = None
    if status not in (0, 1):
        finding = f"status {status}"
    elif status == 1 and args.level.encode() not in log:
        finding = "status 1 without an error naming the level"
    if finding is not None:
        stem = os.path.join(args.out, f"run{index:05d}-word{at:08x}-{value:08x}")
        with open(stem + ".level", "wb") as kept:
            kept.write(level)
        with open(stem + ".log", "wb") as kept:
            kept.write(log)
    return index, at, value, status, finding


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--player", required=True, help="the built player, with its Data folder beside it")
    parser.add_argument("--level", default="level1", help="the data folder's file to mutate")
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--frames", type=int, default=60)
    parser.add_argument("--seconds", type=float, default=60, help="a run still going then is a hang")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--out", default="mutate-level-findings", help="where findings are kept")
    args = parser.parse_args()

    player = os.path.abspath(args.player)
    data = os.path.join(os.path.dirname(player), "Data")
    with open(os.path.join(data, args.level), "rb") as level:
        original = level.read()
    os.makedirs(args.out, exist_ok=True)
    root = tempfile.mkdtemp(prefix="fenra-mutate-level-")
    bundles = [make_bundle(player, data, args.level, root) for _ in range(args.jobs)]
    findings = 0
    counts = {}
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            free = list(bundles)
            pending = {}
            next_run = 0
            while next_run < args.runs or pending:
                while free and next_run < args.runs:
                    bundle = free.pop()
                    pending[pool.submit(run_one, next_run, args, original, bundle)] = bundle
                    next_run += 1
                done, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    free.append(pending.pop(future))
                    index, at, value, status, finding = future.result()
                    counts[status] = counts.get(status, 0) + 1
                    if finding is not None:
                        findings += 1
                        print(f"run {index}: word at 0x{at:x} = 0x{value:08x}: {finding}", flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    ends = ", ".join(f"status {status}: {count}" for status, count in sorted(counts.items(), key=str))
    print(f"{args.runs} runs of {args.level} with one word changed: {ends}; {findings} findings")
    print(f"{args.runs - findings} passed, {findings} failed")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
