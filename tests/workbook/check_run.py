"""The workbook of a real run (--xlsx), read back with openpyxl and compared
with the text files of the same run: the overview with the comparison table,
each class sheet's frequency table and histogram with its frequency table
file, and its per-student table with its per-student file; numbers are
numbers, with the digits the text files show, and so are identifying cells
typed as plain numbers. Each histogram charts the blocks and not the rows
after them (範囲外, 計). For the example classes with and without grade bands
and students, a class list with several subjects, and one with examinees
outside the range.

    check_run.py SCORE_DIST EXAMPLES_DIR
"""
import os
import shutil
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl is missing: tools/install-deps.sh installs python3-openpyxl")

from workbook_files import Failures, RunFiles, compare_with_files, find_row, read_charts  # noqa: E402
from workbook_runs import SUMMARY, run  # noqa: E402

failures = Failures()
expect = failures.expect


def check(program, folder, args, classes):
    run_done = run(program, folder, args + ["--summary", SUMMARY, "--frequency", "--xlsx", "year.xlsx"] + classes)
    expect(run_done.returncode == 0,
           "%s: status %d: %s" % (args, run_done.returncode, run_done.stderr.decode("cp932", "replace")))
    if run_done.returncode != 0:
        return
    xlsx = os.path.join(folder, "year.xlsx")
    wb = openpyxl.load_workbook(xlsx)
    files = RunFiles(folder, SUMMARY, several_subjects="--column" in args)
    compare_with_files(failures, wb, read_charts(xlsx), files, str(args))
    for sheet_name, data in zip(wb.sheetnames[1:], files.classes):
        stem = data.report[:-len(".tbl.txt")]
        expect(sheet_name == stem, "%s: sheet %r for %s" % (args, sheet_name, data.report))
        expect((data.students is not None) == ("--students" in args),
               "%s: %s a per-student file" % (sheet_name, "has" if data.students is not None else "lacks"))


def main():
    program, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        for name in ("score.csv", "score-1b.csv", "score-1c.csv"):
            shutil.copy(os.path.join(examples, name), folder)
        check(program, folder, [], ["score.csv", "score-1b.csv", "score-1c.csv"])
        check(program, folder, ["--students", "--bands", "45,60,75"], ["score.csv", "score-1b.csv", "score-1c.csv"])
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "2年A組.csv"), "wb") as f:
            f.write("番号,氏名,国語,数学\r\n1,山田,70,40\r\n2,佐藤,,80\r\n3,鈴木,60,60\r\n".encode("cp932"))
        check(program, folder, ["--students", "--column", "国語,数学"], ["2年A組.csv"])
    with tempfile.TemporaryDirectory() as folder:
        # Numbers as 出席番号 and the ones that are not; scores outside the range give a row 範囲外.
        with open(os.path.join(folder, "2年B組.csv"), "wb") as f:
            f.write("出席番号,氏名,点数\r\n1,山田,70\r\n007,佐藤,105\r\nA3,鈴木,60\r\n12.50,高橋,-5\r\n-0,田中,90\r\n"
                    .encode("cp932"))
        check(program, folder, ["--students", "--range", "0,100"], ["2年B組.csv"])
        wb = openpyxl.load_workbook(os.path.join(folder, "year.xlsx"))
        ws = wb["2年B組"]
        start = find_row(ws, "行")
        ids = [ws.cell(row=start + r, column=2).value for r in range(1, 6)] if start else None
        expect(ids == [1, "007", "A3", 12.5, "-0"], "2年B組: 出席番号 %r" % (ids,))
    sys.exit(failures.report("the workbook of a real run agrees with its text files"))


main()
