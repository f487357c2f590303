#!/usr/bin/env python3
"""Checks that the examples of a guide are the program's real output.

    check_guide_examples.py GUIDE PROGRAM_FOLDER EXAMPLES_FOLDER

Copies EXAMPLES_FOLDER into a temporary folder and, in the order of the
guide, runs every example marked by an HTML comment just before it (the
markers do not show when the guide is read as Markdown):

<!-- check: dialogue ANSWER|ANSWER|... -->
    The fenced block that follows is a session of the dialogue: the program
    is started without arguments and given the answers, one a line; each
    answer shows on a line of its own after its question (a question ends its
    line), as a terminal echoes it. The code page
    932 output is compared as UTF-8 text, line by line (spaces at line ends
    do not count); a line "..." stands for any lines up to the next one shown.

<!-- check: commands -->
    The fenced block that follows holds commands after "$ " and, below each,
    what it writes (standard output and standard error). They run one after
    another in one shell in the UTF-8 locale, with PROGRAM_FOLDER first on
    PATH, so "score-dist" is the program checked.

<!-- check: table FILE -->
    The Markdown table that follows is the start of the tab-separated file
    FILE (code page 932, CR LF), written by the commands before it: its head
    row and rows, cell by cell; a row whose first cell is "..." ends the
    comparison there.

Exits with status 1 and says what differs when any example is not the
program's output; status 2 when the guide has no marked example. Python 3
standard library only.
"""

import os
import re
import secrets
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r"^<!-- check: (dialogue|commands|table)(?: (.*?))? -->$")


def fenced_block(lines, start):
    """The lines of the fenced block that begins at or after start."""
    i = start
    while not lines[i].startswith("```"):
        if lines[i].strip():
            raise ValueError(f"line {i + 1}: a marked example must be followed by a fenced block")
        i += 1
    end = i + 1
    while not lines[end].startswith("```"):
        end += 1
    return lines[i + 1:end]


def table_rows(lines, start):
    """The cells of the Markdown table that begins at or after start, without
    its separator row."""
    i = start
    while not lines[i].startswith("|"):
        i += 1
    rows = []
    while i < len(lines) and lines[i].startswith("|"):
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        if not all(re.fullmatch(r":?-+:?", c) for c in cells):
            rows.append(cells)
        i += 1
    return rows


def compare_lines(expected, actual, answers):
    """None when the session matches, else what differs."""
    answers = list(answers)
    a = 0
    while a < len(actual) and not actual[a].strip():  # the blank lines before the first shown
        a += 1
    skipping = False
    for n, want in enumerate(expected):
        if want.strip() == "...":
            skipping = True
            continue
        while True:
            if a >= len(actual):
                return f"guide line {n + 1} {want!r}: the output has ended"
            got = actual[a]
            a += 1
            if got.rstrip() == want.rstrip():
                break
            if answers and want.rstrip() == answers[0]:
                # The answer as the terminal echoes it, on the line after its question.
                answers.pop(0)
                a -= 1
                break
            if not skipping:
                return f"guide line {n + 1}:\n  guide:  {want!r}\n  output: {got!r}"
        skipping = False
    rest = [line for line in actual[a:] if line.strip()]
    if rest and not skipping:
        return f"the output goes on after the guide's last line: {rest[0]!r}"
    return None


def check_dialogue(block, answers, folder):
    stdin = "".join(answer + "\n" for answer in answers).encode("cp932")
    run = subprocess.run(["score-dist"], input=stdin, capture_output=True, cwd=folder, env=environment())
    actual = run.stdout.decode("cp932").replace("\r\n", "\n").split("\n")
    return compare_lines(block, actual, answers)


def check_commands(block, folder):
    commands = []
    for line in block:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
        else:
            return f"output before the first command: {line!r}"
    separator = "--- " + secrets.token_hex(8) + " ---"
    # Each command sees in $? the status of the one before it.
    script = "status=0\n" + "".join(
        f"echo '{separator}'\n(exit $status)\n{command} 2>&1\nstatus=$?\n" for command, _ in commands)
    run = subprocess.run(["bash", "-c", script], capture_output=True, cwd=folder, env=environment())
    pieces = run.stdout.decode("utf-8", "replace").split(separator + "\n")[1:]
    for (command, want), got in zip(commands, pieces):
        got_lines = got.split("\n")
        if got_lines and got_lines[-1] == "":
            got_lines.pop()
        if got_lines != want:
            return f"$ {command}\n  guide:  {want!r}\n  output: {got_lines!r}"
    return None


def check_table(rows, name, folder):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return f"{name} was not written by the commands before it"
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    got = [line.split("\t") for line in text.split("\r\n")]
    for n, want in enumerate(rows):
        if want[0] in ("...", "…"):
            return None
        if n >= len(got):
            return f"{name} has no row {n + 1}: the guide shows {want!r}"
        # Empty cells at the end of a row show as nothing in either.
        while want and want[-1] == "":
            want = want[:-1]
        row = got[n]
        while row and row[-1] == "":
            row = row[:-1]
        if row != want:
            return f"{name} row {n + 1}:\n  guide: {want!r}\n  file:  {row!r}"
    return None


PROGRAM_FOLDER = ""


def environment():
    env = dict(os.environ)
    env["PATH"] = PROGRAM_FOLDER + os.pathsep + env.get("PATH", "")
    env["LC_ALL"] = "C.UTF-8"
    return env


def main():
    global PROGRAM_FOLDER
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    guide, PROGRAM_FOLDER, examples = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    with open(guide, encoding="utf-8") as f:
        lines = f.read().split("\n")
    checked = 0
    failures = 0
    with tempfile.TemporaryDirectory(prefix="guide-examples-") as root:
        folder = os.path.join(root, "examples")
        shutil.copytree(examples, folder)
        for i, line in enumerate(lines):
            m = MARKER.match(line.strip())
            if not m:
                continue
            kind, argument = m.group(1), m.group(2) or ""
            if kind == "dialogue":
                problem = check_dialogue(fenced_block(lines, i + 1), argument.split("|"), folder)
            elif kind == "commands":
                problem = check_commands(fenced_block(lines, i + 1), folder)
            else:
                problem = check_table(table_rows(lines, i + 1), argument, folder)
            checked += 1
            if problem:
                failures += 1
                print(f"{guide}:{i + 1}: the {kind} example is not the program's output: {problem}")
    if checked == 0:
        print(f"{guide}: no marked example")
        sys.exit(2)
    if failures:
        sys.exit(1)
    print(f"{guide}: {checked} examples are the program's output")


if __name__ == "__main__":
    main()
