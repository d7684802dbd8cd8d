#!/usr/bin/env python3
"""Checks that the game's content places every behaviour and data-asset class of the game, or says why not.

usage: check-placement.py DATA_BUILDER [--list]

The classes are the game's as it registers them ("FenraDataBuilder -list-game-classes"); a class is placed when an
object of Content/Game's scenes or asset files names its script asset (globalgamemanagers.assets.json); the reasons
are the NOT_PLACED tables of the content writer's modules (write-game-content.py's MODULES), and the WAITING
table of those whose place is still to come (listed at the end). Fails naming each class
neither placed nor given a reason, each reason given for a class that is placed or that the game does not register,
and each class given reasons by two modules. With --list it prints the same and succeeds."""
import glob
import importlib.util
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "Content", "Game")


def registered_classes(builder):
    """The game's behaviour and data-asset classes, from the builder's listing (its other lines are its log)."""
    listing = subprocess.run([builder, "-list-game-classes"], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.exit("%s -list-game-classes failed (%d): %s" % (builder, listing.returncode, listing.stderr))
    classes = set()
    for line in listing.stdout.splitlines():
        kind, _, name = line.partition(" ")
        if kind in ("behaviour", "asset") and name and " " not in name:
            classes.add(name)
    if not classes:
        sys.exit("%s -list-game-classes listed no class" % builder)
    return classes


def placed_classes():
    """The classes whose script asset an object of the content names."""
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        scripts = {o["id"]: o["fields"]["m_ClassName"] for o in json.load(f)["objects"] if o["class"] == "ScriptAsset"}
    placed = set()
    for path in glob.glob(os.path.join(CONTENT, "*.json")):
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        for entry in document.get("objects", []):
            script = entry.get("fields", {}).get("m_Script")
            if isinstance(script, dict) and script.get("pathID") in scripts:
                placed.add(scripts[script["pathID"]])
    return placed


def reasons_of_the_modules():
    """{class: [(module, reason)]} of every module's NOT_PLACED and WAITING."""
    sys.path.insert(0, HERE)
    found = importlib.util.spec_from_file_location("write_game_content", os.path.join(HERE, "write-game-content.py"))
    writer = importlib.util.module_from_spec(found)
    found.loader.exec_module(writer)
    reasons = {}
    for module in writer.MODULES:
        for name, reason in {**getattr(module, "NOT_PLACED", {}), **getattr(module, "WAITING", {})}.items():
            reasons.setdefault(name, []).append((module.__name__.rpartition(".")[2], reason))
    return reasons


def faults(classes, placed, reasons):
    found = ["%s: placed by no scene and given no reason by any module" % name
             for name in sorted(classes - placed - set(reasons))]
    for name, given in sorted(reasons.items()):
        modules = ", ".join(module for module, _ in given)
        if name not in classes:
            found.append("%s: given a reason by %s, but the game registers no such behaviour or data asset" % (name, modules))
        elif name in placed:
            found.append("%s: given a reason by %s, but a scene places it" % (name, modules))
        if len(given) > 1:
            found.append("%s: given reasons by two modules (%s)" % (name, modules))
        for module, reason in given:
            if not isinstance(reason, str) or not reason.strip():
                found.append("%s: %s gives no reason" % (name, module))
    return found


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    if len(args) != 1:
        sys.exit(__doc__)
    classes = registered_classes(args[0])
    placed = placed_classes()
    found = faults(classes, placed, reasons_of_the_modules())
    print("The content places %d of the game's %d behaviour and data-asset classes." % (len(classes & placed), len(classes)))
    for line in found:
        print(line)
    waiting = sorted(getattr(sys.modules.get("gamecontent.waiting"), "WAITING", {}))
    if waiting:
        print("%d classes wait for their place: %s" % (len(waiting), " ".join(waiting)))
    return 0 if not found or "--list" in sys.argv else 1


if __name__ == "__main__":
    sys.exit(main())
