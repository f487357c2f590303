"""The runs of score-dist whose workbooks the tests open, each made in a
folder of its own with the data files it needs:

- classes: the three example classes;
- bands: the same with grade bands and the per-student table;
- names: data files whose names make sheet names that must be cut, cleaned
  and made unique (among themselves and the overview 一覧, without regard to
  case), and a class without a single score.

Every run writes the comparison table year.txt and the frequency table
files beside the workbook, to compare the workbook with.
"""
import os
import shutil
import subprocess

EXAMPLES = ("score.csv", "score-1b.csv", "score-1c.csv")
SUMMARY = "year.txt"
VARIANTS = ("classes", "bands", "names")

# The longest sheet name is 31 characters; this one has 32.
LONG = "とても長い名前の学級のデータファイル名はシートの名前に収まらない"


class Run:
    """A run's arguments (names relative to its folder) and the sheet names its
    workbook must have, in order."""

    def __init__(self, args, sheet_names):
        self.args = args
        self.sheet_names = sheet_names


def names_files(windows):
    """(data file, example it copies, its sheet name) in the order given. Two
    files of one name lie in two folders. Windows cannot have :*?\\ in a name,
    so its run cleans only the brackets."""
    first = ("3年[A]組特別選抜その1.csv", "3年_A_組特別選抜その1") if windows else \
        ("3年[A]組:特別*選抜?\\その1.csv", "3年_A_組_特別_選抜__その1")
    return [
        (first[0], "score.csv", first[1]),
        ("a/" + LONG + ".csv", "score-1b.csv", LONG[:31]),
        ("b/" + LONG + ".csv", "score.csv", LONG[:27] + " (2)"),
        ("a/Class.csv", "score.csv", "Class"),
        ("b/CLASS.csv", "score-1b.csv", "CLASS (2)"),
        ("一覧.csv", "score-1b.csv", "一覧 (2)"),
        ("'quoted'.csv", "score.csv", "_quoted_"),
        ("欠席のみ.csv", None, "欠席のみ"),
    ]


def prepare(variant, examples, folder, xlsx="year.xlsx", windows=False):
    """Writes the data files of `variant` into `folder`; its Run. With `windows`,
    only names that Windows can have."""
    outputs = ["--summary", SUMMARY, "--frequency", "--xlsx", xlsx]
    if variant in ("classes", "bands"):
        for name in EXAMPLES:
            shutil.copy(os.path.join(examples, name), folder)
        options = ["--students", "--bands", "40,60,80"] if variant == "bands" else []
        return Run(options + outputs + list(EXAMPLES), ["一覧"] + [name[:-len(".csv")] for name in EXAMPLES])
    if variant != "names":
        raise ValueError("no run " + variant)
    files = names_files(windows)
    for name, example, _ in files:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if example:
            shutil.copy(os.path.join(examples, example), path)
        else:
            with open(path, "wb") as f:
                f.write("欠席\r\n欠席\r\n欠席\r\n".encode("cp932"))
    return Run(outputs + [name for name, _, _ in files], ["一覧"] + [sheet for _, _, sheet in files])


def run(program, folder, args, runner=()):
    """Runs the program (through `runner`, such as wine-run) in `folder`."""
    return subprocess.run(list(runner) + [program] + args, cwd=folder, capture_output=True,
                          stdin=subprocess.DEVNULL)
