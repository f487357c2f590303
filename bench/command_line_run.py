#!/usr/bin/env python3
"""A command-line run over a year's classes against its cost floor.

Makes FILES data files of SCORES scores each (40 and 1000 unless told),
runs `score-dist --summary summary.txt FILE...` once to record what it
writes, and then, interleaved, the program and its floor: command-line-floor,
a process that writes the same reports, console lines and comparison table,
each report and the table created under a temporary name and renamed, and
does nothing else. Prints the median wall time, processor time and peak
memory of each, and the program's wall time as a multiple of its floor.
With --sync the floor also syncs each file before its rename and its
folder after it, as the program does; --before times a second program (an
earlier build) beside them.

Needs the build directory of whole_run.py with bench/command-line-floor, and
a score-dist that has the command-line mode:

    bench/command_line_run.py --build build-bench

Python 3 standard library only.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_run import CONSOLES, HERE, Runner, installed_copy, read, score_lines, write  # noqa: E402

SUMMARY = "summary.txt"


def report_name(data_name):
    """The report of a data file: what precedes the first dot, and tbl.txt."""
    return data_name.split(".", 1)[0] + ".tbl.txt"


def measure(runner, floor, root, files, scores, console, repetitions, sync=False, before=None):
    directory = os.path.join(root, f"{files}x{scores}-{console}")
    os.makedirs(directory)
    names = [f"class{k:04d}.csv" for k in range(files)]
    for k, name in enumerate(names):
        write(os.path.join(directory, name), score_lines(scores, 100 + k, 2))
    reports = [report_name(name) for name in names]
    program = [runner.program, "--summary", SUMMARY] + names

    # One run records the bytes that the floor writes.
    recorded = os.path.join(directory, "recorded")
    os.makedirs(recorded)
    console_bytes = os.path.join(directory, "console.rec")
    runner.run(directory, os.devnull, console_bytes, program)
    for k, report in enumerate(reports):
        shutil.copyfile(os.path.join(directory, report), os.path.join(recorded, str(k)))
    shutil.copyfile(os.path.join(directory, SUMMARY), os.path.join(recorded, "summary"))
    floor_command = [floor] + (["--sync"] if sync else []) + [recorded, console_bytes, SUMMARY] + reports

    # The floor must write what the program writes, or it is no floor.
    for name in reports + [SUMMARY]:
        os.unlink(os.path.join(directory, name))
    runner.run(directory, os.devnull, os.path.join(directory, "floor.out"), floor_command)
    same = read(os.path.join(directory, "floor.out")) == read(console_bytes)
    for k, name in enumerate(reports):
        same = same and read(os.path.join(directory, name)) == read(os.path.join(recorded, str(k)))
    same = same and read(os.path.join(directory, SUMMARY)) == read(os.path.join(recorded, "summary"))
    if not same:
        sys.exit(f"command-line-floor did not reproduce the run in {directory}")

    destination = CONSOLES[console]
    if not os.path.isabs(destination):
        destination = os.path.join(directory, destination)
    samples = {"program": [], "floor": []}
    if before:
        samples["before"] = []
    for _ in range(repetitions):
        # Interleaved, so that a busy moment of the machine falls on both; the
        # reports of the run before are there to be replaced, as in a real year.
        samples["program"].append(runner.run(directory, os.devnull, destination, program))
        samples["floor"].append(runner.run(directory, os.devnull, destination, floor_command))
        if before:
            samples["before"].append(runner.run(directory, os.devnull, destination, [before] + program[1:]))
    result = {}
    for who, runs in samples.items():
        result[who] = tuple(statistics.median(r[i] for r in runs) for i in range(3))
    result["bytes"] = sum(os.path.getsize(os.path.join(recorded, f)) for f in os.listdir(recorded))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"), help="build directory")
    parser.add_argument("--program", help="the program to measure (default: score-dist of the build directory)")
    parser.add_argument("--repetitions", type=int, default=7, help="runs of each, the median is shown")
    parser.add_argument("--files", default="1000", help="numbers of data files, comma-separated")
    parser.add_argument("--scores", default="40", help="scores in each data file, comma-separated")
    parser.add_argument("--console", default="line,file", help="console destinations: line (/dev/null), file")
    parser.add_argument("--sync", action="store_true", help="the floor syncs each file and its folder")
    parser.add_argument("--before", help="an earlier score-dist, timed beside the program")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    runner = Runner(build, args.program and os.path.abspath(args.program))
    floor = os.path.join(build, "bench", "command-line-floor")
    if not os.access(floor, os.X_OK):
        sys.exit(f"missing {floor}: build the benchmarks first (see --help)")
    consoles = [c.strip() for c in args.console.split(",")]
    for console in consoles:
        if console not in CONSOLES:
            sys.exit(f"unknown console destination {console!r}")

    print(f"median of {args.repetitions} runs each; CPU = user + system time; ratio = program / floor")
    print()
    print("| files | scores each | console | report + table bytes | program wall ms | floor wall ms | ratio "
          "| program CPU ms | floor CPU ms | ratio | program peak KB | floor peak KB |")
    print("|--:|--:|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|")
    with tempfile.TemporaryDirectory(prefix="score-dist-bench-") as root:
        # Both run from copies written alike, as whole_run.py runs them.
        runner = runner.installed_in(os.path.join(root, "bin"))
        floor = installed_copy(floor, os.path.join(root, "bin"))
        before = args.before and installed_copy(os.path.abspath(args.before), os.path.join(root, "before"))
        for files in (int(f) for f in args.files.split(",")):
            for scores in (int(s) for s in args.scores.split(",")):
                for console in consoles:
                    r = measure(runner, floor, root, files, scores, console, args.repetitions, args.sync, before)
                    (pw, pc, pm), (fw, fc, fm) = r["program"], r["floor"]
                    print(
                        f"| {files} | {scores} | {console} | {r['bytes']} "
                        f"| {pw * 1e3:.2f} | {fw * 1e3:.2f} | {pw / fw:.2f} "
                        f"| {pc * 1e3:.1f} | {fc * 1e3:.1f} | {pc / fc:.2f} | {pm} | {fm} |",
                        flush=True,
                    )
                    if before:
                        bw, bc, bm = r["before"]
                        print(f"|   | earlier program | {console} | | {bw * 1e3:.2f} | | {bw / fw:.2f} "
                              f"| {bc * 1e3:.1f} | | {bc / fc:.2f} | {bm} | |", flush=True)


if __name__ == "__main__":
    main()
