#!/usr/bin/env python3
"""Whole runs of score-dist against their cost floor.

Makes two data files (9999 scores, and a class of 40), runs the program end
to end with typed answers for several block counts, and beside each run the
floor: output-floor, a process that writes the same console and report bytes
the same way (one write per record on a console that is not a regular file,
8192-byte blocks on a regular file and for the report) and does nothing else.
Prints the median wall time, processor time and peak memory of each over
several repetitions, and the program's wall time as a multiple of its floor.

The ratios show what the program spends beyond writing its output; what is
aimed at is in docs/performance.md. The machine's load moves the wall times
of short runs; --instructions counts the instructions of each run instead
(valgrind --tool=callgrind, the console on /dev/null), which do not move.

Both are run from copies in a temporary folder, written alike (see
Runner.installed_in). Needs the build directory with score-dist,
bench/output-floor and bench/run-measured (built with the rest when Google
Benchmark is found):

    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build-bench
    bench/whole_run.py --build build-bench

Python 3 standard library only.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

HEADING = "得点".encode("cp932")
ABSENT = "欠席".encode("cp932")
GROUP = "A組".encode("cp932")


def score_lines(count, seed, absences):
    """Data lines as teachers keep them: a heading, scores with and without
    decimals, some with a second CSV field, a few absences, CR LF ends."""
    rng = random.Random(seed)
    lines = [HEADING]
    slots_for_absence = set(rng.sample(range(count), absences)) if absences else set()
    for k in range(count):
        if k in slots_for_absence:
            lines.append(ABSENT)
        score = min(100.0, max(0.0, rng.gauss(66.0, 16.0)))
        form = rng.random()
        if form < 0.5:
            text = b"%d" % round(score)
        elif form < 0.9:
            text = b"%.1f" % score
        else:
            text = b"%d," % round(score) + GROUP
        lines.append(text)
    return b"".join(line + b"\r\n" for line in lines)


DATA = {
    "9999 scores": lambda: score_lines(9999, 1, 12),
    "class of 40": lambda: score_lines(40, 2, 2),
}

CONSOLES = {
    # /dev/null is not a regular file: one write per record, as on a terminal or a pipe.
    "line": os.devnull,
    # A regular file: 8192-byte blocks.
    "file": "console.out",
}


class Runner:
    def __init__(self, build, program=None):
        self.program = program or os.path.join(build, "score-dist")
        self.floor = os.path.join(build, "bench", "output-floor")
        self.launcher = os.path.join(build, "bench", "run-measured")
        for path in (self.program, self.floor, self.launcher):
            if not os.access(path, os.X_OK):
                sys.exit(f"missing {path}: build the benchmarks first (see --help)")

    def installed_in(self, folder):
        """The same runner with the program and the floor copied into
        `folder`, both written the same way, as an installation writes them.
        The kernel keeps a file in memory as it was written: the linker's
        output, written piece by piece, starts measurably slower than the
        same bytes copied whole, which would charge the way the build wrote
        the program to the program."""
        copy = Runner.__new__(Runner)
        copy.program = installed_copy(self.program, folder)
        copy.floor = installed_copy(self.floor, folder)
        copy.launcher = self.launcher
        return copy

    def run(self, directory, stdin, stdout, command):
        """One measured run: (wall seconds, processor seconds, peak KB)."""
        report = os.path.join(directory, "scores.tbl.txt")
        if os.path.exists(report):
            os.unlink(report)
        out = subprocess.run(
            [self.launcher, directory, stdin, stdout, "--"] + command,
            check=True, capture_output=True, text=True,
        ).stdout
        wall_ns, user_us, system_us, maxrss_kb, status = (int(f) for f in out.split())
        if status != 0:
            sys.exit(f"{command[0]} ended with status {status} in {directory}")
        return wall_ns / 1e9, (user_us + system_us) / 1e6, maxrss_kb


def installed_copy(path, folder):
    """A copy of the executable `path` in `folder`, written whole."""
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(path))
    shutil.copyfile(path, copy)
    shutil.copymode(path, copy)
    return copy


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def measure(runner, root, data_name, blocks, console, repetitions):
    directory = os.path.join(root, f"{data_name.replace(' ', '_')}-{blocks}-{console}")
    os.makedirs(directory)
    write(os.path.join(directory, "scores.csv"), DATA[data_name]())
    # File name, Return for the proposed range, the block count, Return at the end.
    answers = os.path.join(directory, "answers")
    write(answers, b"scores.csv\n\n%d\n\n" % blocks)

    # One run records the bytes that the floor writes.
    console_bytes = os.path.join(directory, "console.rec")
    report_bytes = os.path.join(directory, "report.rec")
    runner.run(directory, answers, console_bytes, [runner.program])
    shutil.copyfile(os.path.join(directory, "scores.tbl.txt"), report_bytes)

    destination = CONSOLES[console]
    if not os.path.isabs(destination):
        destination = os.path.join(directory, destination)
    program = [runner.program]
    floor = [runner.floor, console_bytes, report_bytes, "scores.tbl.txt"]

    # The floor must write what the program writes, or it is no floor.
    runner.run(directory, answers, os.path.join(directory, "floor.out"), floor)
    if read(os.path.join(directory, "floor.out")) != read(console_bytes) or read(
        os.path.join(directory, "scores.tbl.txt")
    ) != read(report_bytes):
        sys.exit(f"output-floor did not reproduce the run in {directory}")

    samples = {"program": [], "floor": []}
    for _ in range(repetitions):
        # Interleaved, so that a busy moment of the machine falls on both.
        samples["program"].append(runner.run(directory, answers, destination, program))
        samples["floor"].append(runner.run(directory, answers, destination, floor))
    result = {}
    for who, runs in samples.items():
        result[who] = tuple(statistics.median(r[i] for r in runs) for i in range(3))
    result["bytes"] = (os.path.getsize(console_bytes), os.path.getsize(report_bytes))
    return result


def instructions(runner, root, data_name, blocks):
    """Instructions of one run of the program and of its floor (callgrind)."""
    directory = os.path.join(root, f"ir-{data_name.replace(' ', '_')}-{blocks}")
    os.makedirs(directory)
    write(os.path.join(directory, "scores.csv"), DATA[data_name]())
    answers = os.path.join(directory, "answers")
    write(answers, b"scores.csv\n\n%d\n\n" % blocks)
    console_bytes = os.path.join(directory, "console.rec")
    runner.run(directory, answers, console_bytes, [runner.program])
    report_bytes = os.path.join(directory, "report.rec")
    shutil.copyfile(os.path.join(directory, "scores.tbl.txt"), report_bytes)
    counts = []
    for command in ([runner.program], [runner.floor, console_bytes, report_bytes, "scores.tbl.txt"]):
        out = os.path.join(directory, "callgrind.out")
        with open(answers, "rb") as stdin:
            subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
                           stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           cwd=directory, check=True)
        with open(out) as f:
            summary = [line for line in f if line.startswith("summary:")]
        counts.append(int(summary[0].split()[1]))
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"), help="build directory")
    parser.add_argument("--program", help="the program to measure (default: score-dist of the build directory)")
    parser.add_argument("--repetitions", type=int, default=7, help="runs of each, the median is shown")
    parser.add_argument("--blocks", default="10,1000,100000", help="block counts, comma-separated")
    parser.add_argument("--data", default=",".join(DATA), help="data files: " + ", ".join(DATA))
    parser.add_argument("--console", default="line,file", help="console destinations: line (/dev/null), file")
    parser.add_argument("--instructions", action="store_true",
                        help="count instructions (valgrind) instead of timing")
    args = parser.parse_args()

    runner = Runner(os.path.abspath(args.build), args.program and os.path.abspath(args.program))
    blocks = [int(b) for b in args.blocks.split(",")]
    data_names = [d.strip() for d in args.data.split(",")]
    consoles = [c.strip() for c in args.console.split(",")]
    for name in data_names:
        if name not in DATA:
            sys.exit(f"unknown data file {name!r}")
    for console in consoles:
        if console not in CONSOLES:
            sys.exit(f"unknown console destination {console!r}")

    if args.instructions:
        if not shutil.which("valgrind"):
            sys.exit("--instructions needs valgrind")
        print("instructions (valgrind --tool=callgrind), console on /dev/null")
        print()
        print("| data | blocks | program | floor | ratio |")
        print("|---|--:|--:|--:|--:|")
        with tempfile.TemporaryDirectory(prefix="score-dist-bench-") as root:
            for name in data_names:
                for count in blocks:
                    program, floor = instructions(runner, root, name, count)
                    print(f"| {name} | {count} | {program / 1e6:.2f} M | {floor / 1e6:.2f} M | {program / floor:.2f} |",
                          flush=True)
        return

    print(f"median of {args.repetitions} runs each; CPU = user + system time; "
          "ratio = program / floor; line = one write per record (/dev/null), file = 8192-byte blocks")
    print()
    print("| data | blocks | console | console + report bytes | program wall ms | floor wall ms | ratio "
          "| program CPU ms | floor CPU ms | ratio | program peak KB | floor peak KB |")
    print("|---|--:|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|")
    worst = 0.0
    with tempfile.TemporaryDirectory(prefix="score-dist-bench-") as root:
        runner = runner.installed_in(os.path.join(root, "bin"))
        for name in data_names:
            for count in blocks:
                for console in consoles:
                    r = measure(runner, root, name, count, console, args.repetitions)
                    (pw, pc, pm), (fw, fc, fm) = r["program"], r["floor"]
                    ratio = pw / fw
                    worst = max(worst, ratio)
                    print(
                        f"| {name} | {count} | {console} | {r['bytes'][0]} + {r['bytes'][1]} "
                        f"| {pw * 1e3:.2f} | {fw * 1e3:.2f} | {ratio:.2f} "
                        f"| {pc * 1e3:.1f} | {fc * 1e3:.1f} | {pc / fc:.2f} | {pm} | {fm} |",
                        flush=True,
                    )
    print()
    print(f"largest wall time ratio: {worst:.2f}")


if __name__ == "__main__":
    main()
