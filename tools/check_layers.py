#!/usr/bin/env python3
"""Checks that every include of the program's own headers points down.

Each folder of the program is one library and may include only its own
headers and those of the folders listed for it below (docs/architecture.md
draws the same picture). An include that points up or sideways fails the
check with the file, the line and the folder it reaches.

Usage: check_layers.py PROJECT_ROOT
"""
import pathlib
import re
import sys

# Each folder and the folders it may include from, lowest first.
ALLOWED = {
    "encoding": [],
    "stats": [],
    "platform": ["encoding"],
    "input": ["platform", "encoding", "stats"],
    "layout": ["platform", "encoding"],
    "output/figures": ["stats", "layout", "encoding"],
    "output/report": ["stats", "layout", "encoding"],
    "output/tables": ["output/figures", "stats", "layout", "encoding"],
    "output/page": ["output/figures", "stats", "layout", "encoding"],
    "output/workbook": ["output/figures", "stats", "encoding"],
    "dialogue": ["output/report", "input", "layout", "stats", "platform", "encoding"],
    "app": ["dialogue", "output/report", "output/tables", "output/page", "output/workbook",
            "output/figures", "input", "layout", "stats", "platform", "encoding"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".cpp", ".inc"}


def folder_of(path, root):
    """The program folder that holds `path` (a file or an include), or None."""
    relative = path.relative_to(root).as_posix() if path.is_absolute() else path.as_posix()
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if relative.startswith(folder + "/"):
            return folder
    return None


def problems(root):
    found = []
    for folder in ALLOWED:
        directory = root / folder
        if not directory.is_dir():
            found.append(f"{folder}: the folder is missing")
            continue
        for source in sorted(directory.iterdir()):
            if source.suffix not in SOURCE_SUFFIXES:
                continue
            lines = source.read_text(encoding="utf-8").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                reached = folder_of(pathlib.PurePosixPath(target), root)
                if reached is None:
                    # A generated header of the build, or a file of the same folder.
                    if "/" in target:
                        found.append(f"{source.relative_to(root)}:{number}: {target} is in no program folder")
                    continue
                if reached != folder and reached not in ALLOWED[folder]:
                    found.append(f"{source.relative_to(root)}:{number}: {folder}/ may not include {target} ({reached}/)")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    found = problems(root)
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) point the wrong way", file=sys.stderr)
        return 1
    print(f"every include of {len(ALLOWED)} folders points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
