#!/usr/bin/env python3
"""The guide check on small trees of its own, and Tools/find-test on the build's tests.

  test-guides.py <source root> <build folder>
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LAYERS = "core: Runtime/Core\nmodules: Runtime/Particles Kits/Tween\n"
failures = []
trees = []


def tree(files):
    root = tempfile.mkdtemp(prefix="guides-")
    trees.append(root)
    for path, text in {"CMake/Layers.txt": LAYERS, **files}.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    subprocess.run(["git", "init", "-q", root], check=True)
    return root


def guide_case(name, files, expect_pass, expected=""):
    run = subprocess.run([sys.executable, os.path.join(HERE, "check-guides.py"), "guides", tree(files)],
                         capture_output=True, text=True)
    if (run.returncode == 0) != expect_pass or expected not in run.stdout:
        failures.append(f"{name}: status {run.returncode}, output:\n{run.stdout}{run.stderr}")


GUIDE = "# Particles\n\nLayer: `modules`\n"
guide_case("EveryFolderGuided", {"CMake/README.md": "x\n", "Runtime/README.md": "x\n",
                                 "Runtime/Particles/README.md": GUIDE, "Runtime/Particles/A.cpp": ""}, True)
guide_case("SourceFolderWithoutGuide", {"CMake/README.md": "x\n", "Runtime/README.md": "x\n",
                                        "Runtime/Particles/A.cpp": ""}, False,
           "Runtime/Particles: no guide (Runtime/Particles/README.md)")
guide_case("TopFolderWithoutGuide", {"CMake/README.md": "x\n", "Runtime/Particles/README.md": GUIDE,
                                     "Runtime/Particles/A.cpp": ""}, False, "Runtime: no guide")
guide_case("GuideTooLong", {"CMake/README.md": "x\n", "Runtime/README.md": "x\n",
                            "Runtime/Particles/README.md": GUIDE + "line\n" * 60, "Runtime/Particles/A.cpp": ""},
           False, "Runtime/Particles/README.md: 63 lines, 60 at most")
guide_case("GuideNamesAnotherLayer", {"CMake/README.md": "x\n", "Runtime/README.md": "x\n",
                                      "Runtime/Particles/README.md": "# P\nLayer: `core`\n",
                                      "Runtime/Particles/A.cpp": ""}, False,
           "Runtime/Particles/README.md:2: names layer \"core\", CMake/Layers.txt has \"modules\"")
guide_case("GuideNamesAMissingFile", {"CMake/README.md": "x\n", "Runtime/README.md": "x\n",
                                      "Runtime/Particles/README.md": GUIDE + "`ParticleSystem.h`, `Tests/A.cpp`\n",
                                      "Runtime/Particles/Tests/A.cpp": ""}, False,
           "Runtime/Particles/README.md: names ParticleSystem.h, which is not in the tree")

# find-test: a test source names its suites, any other source the suites of the tests that include it, each
# with its executable and the command that runs it alone.
source_root, build_dir = sys.argv[1], sys.argv[2]


def find(*names):
    return subprocess.run([os.path.join(source_root, "Tools", "find-test"), "--build", build_dir, *names],
                          capture_output=True, text=True, cwd=source_root)


run = find("Runtime/Utilities/Tests/CommandLineTests.cpp")
expected = ["CommandLineStore  in ", "Runtime/Core/FenraCoreTests",
            "ctest -R '(^|[+])CommandLineStore([+]|$)'", "FenraCoreTests --gtest_filter='CommandLineStore.*'"]
if run.returncode != 0 or any(part not in run.stdout for part in expected):
    failures.append(f"find-test on a test source:\n{run.stdout}{run.stderr}")
run = find("Runtime/Particles/ParticleSystemUpdate.cpp")
if run.returncode != 0 or "Runtime/Export/FenraExportTests" not in run.stdout \
        or "Runtime/Particles/FenraParticlesTests --gtest_filter=" not in run.stdout:
    failures.append(f"find-test on a source that tests include through its class's header:\n{run.stdout}{run.stderr}")
run = find("Tools/GameContent/write-game-content.py")
if run.returncode != 0 or "ctest -R '^GameContentPlacesEveryGameClass$'" not in run.stdout:
    failures.append(f"find-test on a script that a check runs beside:\n{run.stdout}{run.stderr}")
run = find("NoSuchSuiteAnywhere")
if run.returncode != 1 or "not registered" not in run.stdout:
    failures.append(f"find-test on an unknown suite:\n{run.stdout}{run.stderr}")

for tree_root in trees:
    shutil.rmtree(tree_root)
for failure in failures:
    print(failure)
print(f"{6 + 4 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
