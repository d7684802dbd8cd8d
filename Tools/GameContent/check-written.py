#!/usr/bin/env python3
"""Checks that the committed documents of Content/Game are what the content writer writes today: writes them into a
scratch folder and fails naming each document that differs, with its first differing line.

usage: check-written.py [--schema FILE]  (the game's content schema the writer checks its fields against)"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMMITTED = os.path.normpath(os.path.join(HERE, "..", "..", "Content", "Game"))


def first_difference(written, committed):
    for number, (a, b) in enumerate(zip(written, committed), 1):
        if a != b:
            return f"line {number}: the writer gives {a[:160]!r}, the committed file {b[:160]!r}"
    return f"the writer writes {len(written)} lines, the committed file has {len(committed)}"


def main():
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(HERE, "write-game-content.py"), "--out", scratch] + sys.argv[1:],
                       check=True)
        stale = []
        for name in sorted(os.listdir(scratch)):
            with open(os.path.join(scratch, name), encoding="utf-8") as f:
                written = f.read().splitlines()
            path = os.path.join(COMMITTED, name)
            if not os.path.exists(path):
                stale.append(f"{name}: written, but not committed")
                continue
            with open(path, encoding="utf-8") as f:
                committed = f.read().splitlines()
            if written != committed:
                stale.append(f"{name}: {first_difference(written, committed)}")
    for line in stale:
        print(line)
    if stale:
        print("Content/Game is not the writer's output: run Tools/GameContent/write-game-content.py and commit.")
        return 1
    print("Content/Game is the writer's output.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
