#!/usr/bin/env python3
"""Checks that every placed object of a game class has the references its class declares, or that the content
writer says why it leaves one empty.

usage: check-references.py DATA_BUILDER [--list]

The reference fields are the game's as it registers them ("FenraDataBuilder -list-game-classes": its
"reference <class> <field> one|many" lines, a field of engine objects, one or an array or list of them); the
placed objects are those of Content/Game's scenes and asset files whose script is a game class. A field is empty
when the object leaves it out or gives it no object ({"fileID": 0, "pathID": 0}, or an empty list). The reasons are
the UNSET_REFERENCES tables of the content writer's modules ({"Class.field": reason}, for every placed object of
the class), and the BEING_WIRED table of the fields other work is filling now (waiting.py). Lists each placed
object's empty fields with their reasons; fails naming each empty field given no reason, each reason for a field
the game does not declare or that no placed object leaves empty (a field wired since), and each field given
reasons by two modules. With --list it prints the same and succeeds."""
import collections
import glob
import importlib.util
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "Content", "Game")


def reference_fields(builder):
    """{class: [(field, many)]} from the builder's listing."""
    listing = subprocess.run([builder, "-list-game-classes"], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.exit("%s -list-game-classes failed (%d): %s" % (builder, listing.returncode, listing.stderr))
    fields = collections.defaultdict(list)
    for line in listing.stdout.splitlines():
        words = line.split()
        if len(words) == 4 and words[0] == "reference" and words[3] in ("one", "many"):
            fields[words[1]].append((words[2], words[3] == "many"))
    if not fields:
        sys.exit("%s -list-game-classes listed no reference field" % builder)
    return fields


def is_empty(value, many):
    if many:
        return not value
    return not isinstance(value, dict) or (value.get("fileID", 0) == 0 and value.get("pathID", 0) == 0)


def empty_fields(fields):
    """[(document, object, class, field)] of every placed object's empty reference fields, the object as its name
    and id."""
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        scripts = {o["id"]: o["fields"]["m_ClassName"] for o in json.load(f)["objects"] if o["class"] == "ScriptAsset"}
    found = []
    for path in sorted(glob.glob(os.path.join(CONTENT, "*.json"))):
        with open(path, encoding="utf-8") as f:
            objects = json.load(f).get("objects", [])
        names = {o["id"]: o["fields"].get("m_Name", "") for o in objects if o["class"] == "GameObject"}
        for entry in objects:
            values = entry.get("fields", {})
            script = values.get("m_Script")
            if not isinstance(script, dict) or script.get("pathID") not in scripts:
                continue
            klass = scripts[script["pathID"]]
            owner = values.get("m_GameObject")
            name = names.get(owner.get("pathID")) if isinstance(owner, dict) else None
            name = "%s (%d)" % (name or values.get("m_Name") or "object", entry["id"])
            for field, many in fields.get(klass, []):
                if is_empty(values.get(field), many):
                    found.append((os.path.basename(path), name, klass, field))
    return found


def reasons_of_the_modules():
    """{"Class.field": [(module, reason)]} of every module's UNSET_REFERENCES and BEING_WIRED."""
    sys.path.insert(0, HERE)
    found = importlib.util.spec_from_file_location("write_game_content", os.path.join(HERE, "write-game-content.py"))
    writer = importlib.util.module_from_spec(found)
    found.loader.exec_module(writer)
    reasons = collections.defaultdict(list)
    for module in writer.MODULES:
        for name, reason in {**getattr(module, "UNSET_REFERENCES", {}), **getattr(module, "BEING_WIRED", {})}.items():
            reasons[name].append((module.__name__.rpartition(".")[2], reason))
    return reasons


def faults(fields, empty, reasons):
    declared = {klass + "." + field for klass, entries in fields.items() for field, _ in entries}
    left_empty = {klass + "." + field for _, _, klass, field in empty}
    found = ["%s: left empty by %s (%s) with no reason" % (key, name, document)
             for key, (document, name) in sorted({k + "." + f: (d, n) for d, n, k, f in empty}.items())
             if key not in reasons]
    for key, given in sorted(reasons.items()):
        modules = ", ".join(module for module, _ in given)
        if key not in declared:
            found.append("%s: given a reason by %s, but the game declares no such reference field" % (key, modules))
        elif key not in left_empty:
            found.append("%s: given a reason by %s, but every placed object sets it" % (key, modules))
        if len(given) > 1:
            found.append("%s: given reasons by two modules (%s)" % (key, modules))
        for module, reason in given:
            if not isinstance(reason, str) or not reason.strip():
                found.append("%s: %s gives no reason" % (key, module))
    return found


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    if len(args) != 1:
        sys.exit(__doc__)
    fields = reference_fields(args[0])
    empty = empty_fields(fields)
    reasons = reasons_of_the_modules()
    by_object = collections.defaultdict(list)
    for document, name, klass, field in empty:
        by_object[(document, name, klass)].append(field)
    for (document, name, klass), left in sorted(by_object.items()):
        print("%s: %s (%s)" % (document, name, klass))
        for field in left:
            given = reasons.get(klass + "." + field)
            print("    %s: %s" % (field, given[0][1] if given else "NO REASON"))
    found = faults(fields, empty, reasons)
    print("%d placed objects leave %d reference fields empty (%d fields of their classes)." % (
        len(by_object), len(empty), len({k + "." + f for _, _, k, f in empty})))
    for line in found:
        print(line)
    return 0 if not found or "--list" in sys.argv else 1


if __name__ == "__main__":
    sys.exit(main())
