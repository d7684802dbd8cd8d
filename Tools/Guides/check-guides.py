#!/usr/bin/env python3
"""Holds the folder guides and the top-level README to the tree.

  check-guides.py guides <source root>
      every top-level folder, and every folder of Runtime/, Modules/, Platform/ and Kits/ that holds files,
      has a README.md of fewer than 60 lines; a guide's "Layer:" line names the folder's layer in
      CMake/Layers.txt, and the files and folders it names are in the tree
  check-guides.py readme <source root> <player>
      README.md stays under 16,000 characters; its folder list names each guided folder once, and nothing
      else; its argument table lists the arguments of `<player> -h`, no more and no fewer; its layer picture
      shows the layers of CMake/Layers.txt in order; every path it names is in the tree; the commands it
      names are the Makefile's, and `make run`'s frames and input script are the ones the Makefile plays
"""
import os
import re
import subprocess
import sys

GUIDED_PARENTS = ("Runtime", "Modules", "Platform", "Kits")
MAX_GUIDE_LINES = 60
MAX_README_CHARACTERS = 16000


def tracked_files(root):
    # Tracked files and new ones not ignored: a folder is held to its guide before its first commit.
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"], cwd=root, capture_output=True, text=True, check=True).stdout
    return out.split()


def guided_folders(root):
    """The folders that must have a guide: the top-level ones and those of GUIDED_PARENTS, with tracked files."""
    folders = set()
    for path in tracked_files(root):
        parts = path.split("/")
        if len(parts) < 2 or parts[0].startswith("."):
            continue
        folders.add(parts[0])
        if parts[0] in GUIDED_PARENTS and len(parts) > 2:
            folders.add("/".join(parts[:2]))
    return sorted(folders)


def layers(root):
    """{folder: layer} from CMake/Layers.txt."""
    result = {}
    with open(os.path.join(root, "CMake", "Layers.txt"), encoding="utf-8") as layer_file:
        for raw in layer_file:
            line = raw.split("#", 1)[0].strip()
            match = re.match(r"^([\w-]+):\s+(.+)$", line)
            if match:
                for folder in match.group(2).split():
                    result[folder] = match.group(1)
    return result


def layer_of(folder, layer_map):
    """The layer of the folder itself, or of the nearest listed folder above it."""
    probe = folder
    while probe:
        if probe in layer_map:
            return layer_map[probe]
        probe = os.path.dirname(probe)
    return None


SOURCE_NAME = re.compile(r"^[\w.-]+\.(h|hpp|inl|c|cpp|py|cmake|json|glsl|txt|input|sh)$")


def named_paths_missing(root, folder, text, files):
    """The files and folders a guide names in backticks that are not in the tree: a path from the root or
    from the guide's folder, or a file name anywhere below the guide's folder."""
    below = {os.path.basename(f) for f in files if f.startswith(folder + "/")}
    missing = []
    for token in sorted(set(re.findall(r"`([^`\s]+)`", text))):
        path = token.rstrip("/")
        if re.search(r"[<*]", path) or path.startswith(("build/", "$")):
            continue
        if "/" in path:
            if not (os.path.exists(os.path.join(root, path)) or os.path.exists(os.path.join(root, folder, path))):
                missing.append(token)
        elif SOURCE_NAME.match(path) and path not in below and not os.path.exists(os.path.join(root, path)):
            missing.append(token)
    return missing


def check_guides(root):
    problems = []
    layer_map = layers(root)
    files = tracked_files(root)
    for folder in guided_folders(root):
        guide = os.path.join(root, folder, "README.md")
        if not os.path.isfile(guide):
            problems.append(f"{folder}: no guide ({folder}/README.md)")
            continue
        with open(guide, encoding="utf-8") as text:
            content = text.read()
        lines = content.splitlines()
        for token in named_paths_missing(root, folder, content, files):
            problems.append(f"{folder}/README.md: names {token}, which is not in the tree")
        if len(lines) >= MAX_GUIDE_LINES:
            problems.append(f"{folder}/README.md: {len(lines)} lines, {MAX_GUIDE_LINES} at most")
        for number, line in enumerate(lines, 1):
            match = re.match(r"^Layer: `([\w-]+)`", line)
            if match:
                expected = layer_of(folder, layer_map)
                if match.group(1) != expected:
                    problems.append(f"{folder}/README.md:{number}: names layer \"{match.group(1)}\", "
                                    f"CMake/Layers.txt has \"{expected}\"")
    return problems


def section(text, title):
    match = re.search(r"^## " + re.escape(title) + r"\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    return match.group(1) if match else ""


def check_readme(root, player):
    problems = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme_file:
        readme = readme_file.read()
    if len(readme) >= MAX_README_CHARACTERS:
        problems.append(f"README.md: {len(readme)} characters, under {MAX_README_CHARACTERS} wanted")

    # The folder list: one "- [`Folder`](Folder/README.md)" line a folder.
    listed = re.findall(r"^\s*- \[`([^`]+)`\]\(([^)]+)\)", section(readme, "Folders"), re.M)
    names = [name for name, _ in listed]
    for name, link in listed:
        if link != f"{name}/README.md":
            problems.append(f"README.md: the folder {name} links to {link}, not {name}/README.md")
        if not os.path.isfile(os.path.join(root, name, "README.md")):
            problems.append(f"README.md: lists {name}, which has no guide")
    guided = guided_folders(root)
    for folder in guided:
        if names.count(folder) != 1:
            problems.append(f"README.md: the folder list names {folder} {names.count(folder)} times, once wanted")
    for name in names:
        if name not in guided:
            problems.append(f"README.md: the folder list names {name}, not a guided folder of the tree")

    # The argument table against the player's own list.
    # The exit status is not read: a sanitizer build may report at exit what has nothing to do with the list.
    usage = subprocess.run([player, "-h"], capture_output=True, text=True).stdout
    if "usage:" not in usage:
        problems.append(f"{player} -h printed no usage")
    known = set(re.findall(r"^\s+(-[\w-]+)", usage, re.M)) | set(re.findall(r"\(also (--?[\w-]+)\)", usage))
    table = set()
    for row in re.findall(r"^\| (`-[^|]*)\|", section(readme, "The player's arguments"), re.M):
        table |= set(re.findall(r"`(--?[\w-]+)", row))
    for argument in sorted(known - table):
        problems.append(f"README.md: the argument table leaves out {argument}, which `-h` lists")
    for argument in sorted(table - known):
        problems.append(f"README.md: the argument table lists {argument}, which `-h` does not")

    # The picture of the layers: their names top first, as CMake/Layers.txt lists them bottom first.
    order = []
    for folder_layer in layers(root).values():
        if folder_layer not in order:
            order.append(folder_layer)
    block = re.search(r"```\n(.*?)```", section(readme, "Layers"), re.S)
    pictured = re.findall(r"^([\w-]+)\s", block.group(1), re.M) if block else []
    if pictured != order[::-1]:
        problems.append(f"README.md: the layer picture shows {pictured}, CMake/Layers.txt has {order[::-1]} (top first)")

    # Every path it names is in the tree.
    tops = {name for name in os.listdir(root) if not name.startswith(".")}
    for token in sorted(set(re.findall(r"`([^`\s]+)`", readme))):
        path = token.rstrip("/")
        if "/" in path and path.split("/")[0] in tops and not re.search(r"[<*]", path) \
                and not path.startswith("build/") and not os.path.exists(os.path.join(root, path)):
            problems.append(f"README.md: names {token}, which is not in the tree")

    # The commands against the Makefile.
    with open(os.path.join(root, "Makefile"), encoding="utf-8") as makefile_file:
        makefile = makefile_file.read()
    commands = section(readme, "Commands")
    for target in sorted(set(re.findall(r"`make ([\w-]+)", commands))):
        if not re.search(r"^" + re.escape(target) + r":", makefile, re.M):
            problems.append(f"README.md: names `make {target}`, which the Makefile has no target for")
    for variable in sorted(set(re.findall(r"\b([A-Z_]+)=", commands))):
        if not re.search(r"\b" + variable + r"\b", makefile):
            problems.append(f"README.md: names {variable}=, which the Makefile does not read")
    run = re.search(r"-frames (\d+) -input-script (\S+)", makefile)
    if not run:
        problems.append("Makefile: `make run` plays no frame count and input script")
    else:
        if f"{run.group(1)} frames" not in commands:
            problems.append(f"README.md: `make run` plays {run.group(1)} frames, which the commands do not say")
        if f"`{run.group(2)}`" not in commands:
            problems.append(f"README.md: `make run` plays {run.group(2)}, which the commands do not name")
    return problems


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "guides":
        problems = check_guides(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "readme":
        problems = check_readme(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
