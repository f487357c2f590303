#!/usr/bin/env python3
"""The workbook keeps the "nothing lost" promise, run by run:

- a write of the library cut short by the file size limit (its private
  folder's writes fail): status 1, the older workbook as it was, no
  temporary file or folder left, none of the library's own messages;
- a workbook of this program larger than 64 MiB (its mark behind a large
  part) is known for its own and replaced by the next run.

usage: check_nothing_lost.py SCORE_DIST
"""
import io
import os
import random
import resource
import subprocess
import sys
import tempfile
import zipfile

program = os.path.abspath(sys.argv[1])
failures = []


def run(folder, arguments, file_limit=None):
    def limit():
        if file_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    return subprocess.run([program] + arguments, cwd=folder, capture_output=True, preexec_fn=limit)


def expect(condition, what):
    if not condition:
        failures.append(what)


def leftovers(folder):
    return [name for name in os.listdir(folder) if name.startswith(".sd-")]


with tempfile.TemporaryDirectory() as folder:
    random.seed(7)
    with open(os.path.join(folder, "small.csv"), "w") as f:
        f.write("".join(f"{random.randint(0, 100)}\n" for _ in range(40)))
    with open(os.path.join(folder, "big.csv"), "w") as f:
        f.write("".join(f"{random.randint(0, 100)}\n" for _ in range(9999)))
    first = run(folder, ["--xlsx", "book.xlsx", "small.csv"])
    expect(first.returncode == 0, f"the first run ended with {first.returncode}: {first.stderr!r}")
    with open(os.path.join(folder, "book.xlsx"), "rb") as f:
        older = f.read()

    # The text files fit under the limit; the workbook's uncompressed sheet does not.
    cut = run(folder, ["--students", "--xlsx", "book.xlsx", "big.csv"], file_limit=1000 * 1024)
    expect(cut.returncode == 1, f"a cut workbook ended with {cut.returncode}")
    with open(os.path.join(folder, "book.xlsx"), "rb") as f:
        expect(f.read() == older, "the older workbook was changed by a failed run")
    expect(leftovers(folder) == [], f"left behind: {leftovers(folder)}")
    expect(b"[ERROR]" not in cut.stderr and b"[WARNING]" not in cut.stderr,
           f"the library spoke: {cut.stderr!r}")
    expect(cut.stderr.count(b"book.xlsx") == 1, f"not one message for the workbook: {cut.stderr!r}")

    # The program's workbook grown past 64 MiB by a large part before its others.
    large = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(older)) as source, zipfile.ZipFile(large, "w") as grown:
        grown.writestr(zipfile.ZipInfo("xl/media/large.bin"), os.urandom(70 << 20), zipfile.ZIP_STORED)
        for info in source.infolist():
            grown.writestr(info, source.read(info), zipfile.ZIP_DEFLATED)
    with open(os.path.join(folder, "book.xlsx"), "wb") as f:
        f.write(large.getvalue())
    again = run(folder, ["--xlsx", "book.xlsx", "small.csv"])
    expect(again.returncode == 0, f"a workbook over 64 MiB was refused: {again.returncode} {again.stderr!r}")
    with open(os.path.join(folder, "book.xlsx"), "rb") as f:
        expect(f.read() == older, "the workbook over 64 MiB was not replaced by the run's")
    expect(leftovers(folder) == [], f"left behind: {leftovers(folder)}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
