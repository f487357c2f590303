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
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl is missing: tools/install-deps.sh installs python3-openpyxl")

from workbook_files import read_charts

failures = []

# An identifying cell stored as a number: digits as typed, no leading zero, at most 15 of them.
TYPED_NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?")


def expect(condition, what):
    if not condition:
        failures.append(what)


def tables(path):
    """The tab-separated tables of a text file of the run, decoded, split at empty rows."""
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    result, current = [], []
    for line in text.split("\r\n")[:-1]:
        if line == "":
            result.append(current)
            current = []
        else:
            current.append(line.split("\t"))
    result.append(current)
    return result


def same_cell(got, text, place, as_text=False):
    if as_text:
        expect(got.value == text, "%s: %r, not the text %r" % (place, got.value, text))
        return
    if text == "":
        expect(got.value is None, "%s: %r, not blank" % (place, got.value))
        return
    try:
        number = float(text)
    except ValueError:
        number = None
    if number is not None and text not in ("NaN", "Inf", "-Inf") and not text.endswith(".csv") and not text.endswith(".txt"):
        expect(isinstance(got.value, (int, float)) and not isinstance(got.value, bool),
               "%s: %r is no number (the text file has %s)" % (place, got.value, text))
        expect(got.value == number, "%s: %r, not %s" % (place, got.value, text))
        decimals = len(text.split(".")[1]) if "." in text else 0
        want_format = "0" if decimals == 0 else "0." + "0" * decimals
        expect(got.number_format == want_format, "%s: format %r for %s" % (place, got.number_format, text))
    else:
        expect(got.value == text, "%s: %r, not the text %r" % (place, got.value, text))


def typed_number(text):
    return (TYPED_NUMBER.fullmatch(text) is not None and len(re.sub(r"[-.]", "", text)) <= 15
            and not (text.startswith("-") and float(text) == 0))


def same_table(ws, first_row, table, place, text_columns=()):
    for r, cells in enumerate(table):
        for c, text in enumerate(cells):
            same_cell(ws.cell(row=first_row + r, column=c + 1), text, "%s row %d column %d" % (place, r + 1, c + 1),
                      as_text=r == 0 or (c in text_columns and not typed_number(text)))


def histogram_ranges(xlsx):
    """The category and value ranges of each sheet's histogram: {sheet: (categories, values)}."""
    ranges = {}
    for chart in read_charts(xlsx):
        for series in chart["series"]:
            if series["val"] and series["val"][0] != "一覧":
                ranges[series["val"][0]] = (series["cat"][1], series["val"][1])
    return ranges


def check_histogram(ranges, sheet_name, start, frequency):
    """The histogram's ranges run from the first block row to the last, which ends
    before 範囲外 and 計."""
    blocks = sum(1 for row in frequency[1:] if row[0] not in ("範囲外", "計"))
    first, last = start + 1, start + blocks
    want = ("$A$%d:$A$%d" % (first, last), "$C$%d:$C$%d" % (first, last))
    expect(ranges.get(sheet_name) == want,
           "%s: histogram ranges %r, not the block rows %r" % (sheet_name, ranges.get(sheet_name), want))


def find_row(ws, text):
    for row in ws.iter_rows():
        if row[0].value == text:
            return row[0].row
    return None


def check(program, folder, args, classes):
    xlsx = os.path.join(folder, "year.xlsx")
    run = subprocess.run([program] + args + ["--summary", "year.txt", "--frequency", "--xlsx", "year.xlsx"] + classes,
                         cwd=folder, capture_output=True)
    expect(run.returncode == 0, "%s: status %d: %s" % (args, run.returncode, run.stderr.decode("cp932", "replace")))
    if run.returncode != 0:
        return
    wb = openpyxl.load_workbook(xlsx)
    charted = histogram_ranges(xlsx)
    overview = wb["一覧"]
    table = tables(os.path.join(folder, "year.txt"))[0]
    same_table(overview, 1, table, "%s 一覧" % args)
    expect(overview.freeze_panes == "A2", "%s: the heading row is not frozen: %r" % (args, overview.freeze_panes))
    reports = [row[2 if "--column" in args else 1] for row in table[1:] if row[0] != "全体"]
    expect(len(wb.sheetnames) == 1 + len(reports), "%s: sheets %r for %d reports" % (args, wb.sheetnames, len(reports)))
    for sheet_name, report in zip(wb.sheetnames[1:], reports):
        ws = wb[sheet_name]
        stem = report[:-len(".tbl.txt")]
        expect(sheet_name == stem, "%s: sheet %r for %s" % (args, sheet_name, report))
        frequency, histogram = tables(os.path.join(folder, stem + ".dosu.txt"))
        start = find_row(ws, "階級")
        expect(start is not None, "%s: no frequency table" % sheet_name)
        if start:
            same_table(ws, start, frequency, sheet_name + " frequency")
            check_histogram(charted, sheet_name, start, frequency)
        start = find_row(ws, "得点")
        expect(start is not None, "%s: no histogram" % sheet_name)
        if start:
            same_table(ws, start, histogram, sheet_name + " histogram")
        if "--students" in args:
            students = tables(os.path.join(folder, stem + ".kojin.txt"))[0]
            start = find_row(ws, "行")
            expect(start is not None, "%s: no per-student table" % sheet_name)
            if start:
                # The identifying cells (出席番号, 氏名) stay texts, as a class list keeps
                # them, but for those typed as plain numbers.
                same_table(ws, start, students, sheet_name + " students",
                           text_columns=range(1, students[0].index("得点")))
                expect(len(ws.tables) == 1, "%s: the per-student table is no spreadsheet table" % sheet_name)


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
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("the workbook of a real run agrees with its text files")


main()
