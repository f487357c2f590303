#!/usr/bin/env python3
"""The layer check passes on the project and fails on an include that points
up or sideways: a copy of the folders' layout with one such include."""
import pathlib
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
check = root / "tools" / "check_layers.py"


def run(tree):
    return subprocess.run([sys.executable, str(check), str(tree)], capture_output=True, text=True)


failures = []
real = run(root)
if real.returncode != 0:
    failures.append("the project's own includes:\n" + real.stdout + real.stderr)

# Each wrong include alone in an otherwise empty tree of the same folders.
wrong = [
    ("stats/summary.cpp", "platform/platform.h"),         # pure computation reaching the system
    ("output/page/chart.cpp", "output/tables/table.h"),   # one output reading another
    ("encoding/cp932.h", "input/class_list.h"),           # a lower folder reaching up
    ("input/reader.cpp", "app/command_run.h"),
]
for source, target in wrong:
    with tempfile.TemporaryDirectory() as temporary:
        tree = pathlib.Path(temporary)
        for folder in ("encoding", "stats", "platform", "input", "layout", "dialogue", "app",
                       "output/figures", "output/report", "output/tables", "output/page", "output/workbook"):
            (tree / folder).mkdir(parents=True)
        (tree / source).write_text(f'#include "{target}"\n', encoding="utf-8")
        result = run(tree)
        if result.returncode != 1 or f"{source}:1:" not in result.stdout:
            failures.append(f"{source} including {target} was not caught:\n{result.stdout}{result.stderr}")

for failure in failures:
    print(failure)
print(f"{1 + len(wrong) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
