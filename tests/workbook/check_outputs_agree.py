"""One examination through every output of one run, compared cell by cell as a
teacher comparing them would: three class lists (UTF-8, two subjects, grade
bands with names, absences, a student 𠮷田 outside code page 932, a 出席番号
007, a title with 𠮷) run once with --summary, --frequency, --students, --html and --xlsx.

Each table of COMPARED is read from every output that shows it and compared
with the text file's (code page 932): the same rows by their key, the same
headings, the same texts (as code page 932 shows them) and numbers; a number
in the workbook is the text file's number, formatted to show its digits.
Then what only some outputs can show: the band shares of SHARES in every
output that shows shares, the workbook's cells of WORKBOOK_CELLS (𠮷田 whole,
出席番号 1 a number, 007 a text), the ranges of its charts.

    check_outputs_agree.py SCORE_DIST
"""
import math
import os
import re
import subprocess
import sys
import tempfile
from html.parser import HTMLParser

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl is missing: tools/install-deps.sh installs python3-openpyxl")

from workbook_files import read_charts

# The class lists: 出席番号, 氏名, 国語, 数学; a blank cell is an absence.
# 1A 国語: 18 of 32 in band A (56.3), 10 in B (31.25, rounded half up 31.3).
# 1B 国語: 1 of 16 in band C (6.3), 7 in B (43.8). 1C 数学: 105 is outside the range.
CLASSES = {
    "1A.csv": [(str(n + 1), "生徒%d" % (n + 1), ja, ma) for n, (ja, ma) in enumerate(zip(
        ["90"] * 6 + ["72"] * 6 + ["65.5"] * 6 + ["50"] * 5 + ["45"] * 5 + ["30"] * 4 + [""],
        ["55"] * 16 + ["80"] * 16 + ["70"]))],
    "1B.csv": [("007" if n == 6 else str(n + 1), "𠮷田" if n == 2 else "生徒%d" % (n + 1), ja, ma)
               for n, (ja, ma) in enumerate(zip(["35"] + ["50"] * 7 + ["70"] * 8 + [""],
                                                ["35"] * 7 + ["50"] + ["70"] * 8 + [""]))],
    "1C.csv": [("1", "青木", "58", "61.5"), ("2", "石井", "公欠", "42"), ("3", "上田", "77", "105")],
}
SUBJECTS = ("国語", "数学")
REPORTS = [name[:-len(".csv")] + "_" + subject for name in CLASSES for subject in SUBJECTS]
RUN = ["--summary", "year.txt", "--frequency", "--students", "--html", "year.html", "--xlsx", "year.xlsx",
       "--column", ",".join(SUBJECTS), "--range", "0,100", "--bands", "40,60", "--band-names", "C,B,A", "--title", "𠮷田先生の学年"]

FIGURES = ["受験者数", "エラー/欠席", "最高点", "最低点", "平均点", "標準偏差", "第1四分位", "中央値", "第3四分位"]

# Each table compared: its name, the columns that find a row, the columns
# compared (None: all of the first output's), and where each output holds it
# for a report (the run's own tables ignore the report). The first output is
# the text file the others are compared with.
COMPARED = [
    ("comparison table", ["データファイル", "科目"], None, {
        "year.txt": lambda run, report: run.text_table("year.txt", 0),
        "year.html": lambda run, report: run.page_overview(),
        "year.xlsx": lambda run, report: run.sheet_table("一覧", "データファイル"),
    }),
    ("figures", [], FIGURES, {
        "year.txt": lambda run, report: run.comparison_row(report),
        "year.html": lambda run, report: run.page_table(report, "summary"),
        "year.xlsx": lambda run, report: run.sheet_figures(report),
    }),
    ("frequency table", ["階級"], None, {
        ".dosu.txt": lambda run, report: run.text_table(report + ".dosu.txt", 0),
        "year.html": lambda run, report: run.page_table(report, "frequency"),
        "year.xlsx": lambda run, report: run.sheet_table(report, "階級"),
    }),
    ("histogram", ["得点"], None, {
        ".dosu.txt": lambda run, report: run.text_table(report + ".dosu.txt", 1),
        "year.xlsx": lambda run, report: run.sheet_table(report, "得点"),
    }),
    ("per-student table", ["行"], None, {
        ".kojin.txt": lambda run, report: run.text_table(report + ".kojin.txt", 0),
        "year.xlsx": lambda run, report: run.sheet_table(report, "行"),
    }),
]
PER_RUN = {"comparison table"}

# Band shares (row key, heading, digits), in every output that shows the comparison table.
SHARES = [
    (("1A.csv", "国語"), "A (60以上)(%)", "56.3"),
    (("1A.csv", "国語"), "B (40以上60未満)(%)", "31.3"),
    (("1B.csv", "国語"), "C (40未満)(%)", "6.3"),
    (("1B.csv", "国語"), "B (40以上60未満)(%)", "43.8"),
    (("1B.csv", "数学"), "C (40未満)(%)", "43.8"),
]

# Workbook cells that the code page 932 text files cannot show as they are:
# (sheet, 行, heading, value); a text stays a text, a number is a number.
WORKBOOK_CELLS = [
    ("1B_国語", "4", "氏名", "𠮷田"),
    ("1B_数学", "4", "氏名", "𠮷田"),
    ("1B_国語", "8", "出席番号", "007"),
    ("1B_国語", "2", "出席番号", 1),
    ("1A_数学", "34", "出席番号", 33),
]

# A number as the text files write it: no leading zero, no sign on zero.
PLAIN_NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?")
NUMBER_FORMAT = re.compile(r"0(\.0+)?")

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def as_cp932_shows(text):
    """A text as the code page 932 files show it: a character the code page lacks is ?."""
    return text.encode("cp932", "replace").decode("cp932")


def shown(cell):
    """What a spreadsheet shows for a workbook cell (its number format applied), or a text as it is."""
    if not hasattr(cell, "value"):
        return cell
    value = cell.value
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if not NUMBER_FORMAT.fullmatch(cell.number_format):
        return "%r in format %r" % (value, cell.number_format)
    decimals = len(cell.number_format) - 2 if "." in cell.number_format else 0
    return "%.*f" % (decimals, value)


def same(text, cell, place):
    """A text file's cell against the page's (a text) or the workbook's."""
    if not hasattr(cell, "value"):
        expect(text == as_cp932_shows(cell), "%s: %r on the page, %r in the text file" % (place, cell, text))
    elif text == "":
        expect(cell.value is None, "%s: %r in the workbook, blank in the text file" % (place, cell.value))
    elif PLAIN_NUMBER.fullmatch(text):
        number = cell.value
        expect(isinstance(number, (int, float)) and not isinstance(number, bool) and math.isfinite(number)
               and number == float(text) and shown(cell) == text,
               "%s: %r shown as %r in the workbook, %s in the text file" % (place, number, shown(cell), text))
    else:
        expect(isinstance(cell.value, str) and as_cp932_shows(cell.value) == text,
               "%s: %r in the workbook, the text %r in the text file" % (place, cell.value, text))


class PageTables(HTMLParser):
    """The page's tables: (class, the report of the section that holds it, rows of cell texts)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables, self.report, self.text = [], None, None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "section":
            self.report = None
        elif tag == "table":
            self.tables.append((attributes.get("class"), self.report, []))
        elif tag == "tr" and self.tables:
            self.tables[-1][2].append([])
        elif tag in ("td", "th") or (tag == "p" and attributes.get("class") == "report-name"):
            self.text = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.text is not None:
            self.tables[-1][2][-1].append(self.text)
            self.text = None
        elif tag == "p" and self.text is not None:
            self.report = self.text.removeprefix("得点分布ファイル: ").removesuffix(".tbl.txt")
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


class Run:
    """The outputs of the run in `folder`, each table as rows of cells, the headings first."""

    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, "year.html"), encoding="utf-8") as f:
            self.page_text = f.read()
        parser = PageTables()
        parser.feed(self.page_text)
        self.page_tables = parser.tables
        self.workbook = openpyxl.load_workbook(os.path.join(folder, "year.xlsx"), data_only=True)

    def text_table(self, name, index):
        """The index-th table of a text file (tables are parted by an empty row)."""
        with open(os.path.join(self.folder, name), "rb") as f:
            text = f.read().decode("cp932")
        expect(text.endswith("\r\n"), "%s does not end with CR LF" % name)
        tables = [[line.split("\t") for line in part.split("\r\n")] for part in text[:-2].split("\r\n\r\n")]
        return tables[index] if index < len(tables) else None

    def comparison_row(self, report):
        table = self.text_table("year.txt", 0)
        column = table[0].index("得点分布ファイル")
        rows = [row for row in table[1:] if row[column] == report + ".tbl.txt"]
        expect(len(rows) == 1, "year.txt: %d rows for %s" % (len(rows), report))
        return [table[0]] + rows

    def page_table(self, report, kind):
        found = [rows for kind_of, of, rows in self.page_tables if kind_of == kind and of == report]
        return found[0] if len(found) == 1 else None

    def page_overview(self):
        """The comparison table with the band table beside it, as the page parts them."""
        found = {kind: rows for kind, _, rows in self.page_tables if kind in ("comparison", "bands")}
        if "comparison" not in found:
            return None
        rows = found["comparison"]
        bands = found.get("bands", [[] for _ in rows])
        expect(len(bands) == len(rows), "year.html: %d rows in the band table, %d in the comparison table"
               % (len(bands), len(rows)))
        heading = rows[0] + [text for text in bands[0] if text not in rows[0]]
        skipped = {i for i, text in enumerate(bands[0]) if text in rows[0]}
        return [heading] + [row + [text for i, text in enumerate(band) if i not in skipped]
                            for row, band in zip(rows[1:], bands[1:])]

    def sheet_table(self, sheet, first_heading):
        """The block of rows under the heading row that begins with first_heading, to the first empty row."""
        if sheet not in self.workbook.sheetnames:
            return None
        ws = self.workbook[sheet]
        rows = list(ws.iter_rows())
        start = next((i for i, row in enumerate(rows) if row[0].value == first_heading), None)
        if start is None:
            return None
        width = next((i for i, cell in enumerate(rows[start]) if cell.value is None), len(rows[start]))
        table = []
        for row in rows[start:]:
            if all(cell.value is None for cell in row):
                break
            table.append(list(row[:width]))
        return [[shown(cell) for cell in table[0]]] + table[1:]

    def sheet_figures(self, sheet):
        """The figures at the top of a class sheet, a label and its value a row, as one row."""
        if sheet not in self.workbook.sheetnames:
            return None
        rows = []
        for row in self.workbook[sheet].iter_rows(max_col=2):
            if row[0].value is None:
                break
            rows.append(row)
        return [[shown(label) for label, _ in rows], [value for _, value in rows]]


def keyed(table, keys, place):
    """{key: {heading: cell}} of a table, the key as the outputs show it."""
    headings = table[0]
    missing = [key for key in keys if key not in headings]
    expect(not missing, "%s: no column %s" % (place, ", ".join(missing)))
    if missing:
        return {}
    rows = {}
    for row in table[1:]:
        record = dict(zip(headings, row))
        key = tuple(as_cp932_shows(shown(record[k])) for k in keys)
        expect(key not in rows, "%s: two rows %s" % (place, "/".join(key)))
        rows[key] = record
    return rows


def compare(run, what, keys, columns, outputs, report):
    place = what if report is None else "%s %s" % (report, what)
    tables = {name if report is None or name.startswith("year.") else report + name: read(run, report)
              for name, read in outputs.items()}
    (reference_name, reference), *others = tables.items()
    expect(reference is not None, "%s: not in %s" % (place, reference_name))
    if reference is None:
        return
    columns = columns or reference[0]
    wanted = keyed(reference, keys, "%s of %s" % (place, reference_name))
    for name, table in others:
        where = "%s of %s" % (place, name)
        expect(table is not None, "%s: missing" % where)
        if table is None:
            continue
        missing = [c for c in columns if c not in table[0]]
        expect(not missing, "%s: no column %s" % (where, ", ".join(missing)))
        got = keyed(table, keys, where)
        expect(set(got) <= set(wanted), "%s: rows %r that %s lacks" % (where, sorted(set(got) - set(wanted)),
                                                                      reference_name))
        for key, record in wanted.items():
            row = "/".join(key) or "of figures"
            expect(key in got, "%s: no row %s" % (where, row))
            for column in columns:
                if column in got.get(key, {}):
                    same(record[column], got[key][column], "%s row %s column %s" % (where, row, column))


def check_shares(run):
    _, keys, _, outputs = next(table for table in COMPARED if table[0] == "comparison table")
    for name, read in outputs.items():
        table = read(run, None)
        rows = keyed(table, keys, "shares of " + name) if table else {}
        for key, heading, digits in SHARES:
            cell = rows.get(key, {}).get(heading)
            expect(cell is not None and shown(cell) == digits,
                   "%s: %s %s is %r, not %s" % (name, "/".join(key), heading, cell if cell is None else shown(cell),
                                                digits))


def check_workbook_cells(run):
    for sheet, row, heading, value in WORKBOOK_CELLS:
        table = run.sheet_table(sheet, "行")
        rows = keyed(table, ["行"], sheet) if table else {}
        cell = rows.get((row,), {}).get(heading)
        got = cell.value if cell is not None else None
        expect(got == value and isinstance(got, str) == isinstance(value, str),
               "year.xlsx %s 行 %s %s: %r, not %r" % (sheet, row, heading, got, value))
    # The page shows no name through code page 932 either: the title, as typed.
    expect("?田" not in run.page_text, "year.html shows ?田 for 𠮷田")
    expect("<h1>𠮷田先生の学年</h1>" in run.page_text, "year.html: the title is not 𠮷田先生の学年")


def rows_of(cells):
    first, last = re.fullmatch(r"\$?[A-Z]+\$?(\d+):\$?[A-Z]+\$?(\d+)", cells).groups()
    return list(range(int(first), int(last) + 1))


def check_charts(run):
    """A class sheet's histogram charts its block rows, never 範囲外 or 計; the overview's
    chart charts the band shares of the comparison table's rows."""
    for chart in read_charts(os.path.join(run.folder, "year.xlsx")):
        for series in chart["series"]:
            sheet = series["val"][0]
            ws = run.workbook[sheet]
            if sheet == "一覧":
                table_rows = list(range(2, 1 + len(run.sheet_table(sheet, "データファイル"))))
                column = re.match(r"\$?([A-Z]+)", series["val"][1]).group(1)
                share = ws[column + "1"].value
                expect(isinstance(share, str) and share.endswith("(%)"), "一覧 chart charts %r" % share)
            else:
                start = next(row[0].row for row in ws.iter_rows() if row[0].value == "階級")
                table_rows = []
                for (cell,) in ws.iter_rows(min_row=start + 1, max_col=1):
                    if cell.value in (None, "範囲外", "計"):
                        break
                    table_rows.append(cell.row)
            for part in ("cat", "val"):
                got = rows_of(series[part][1])
                expect(set(got) <= set(table_rows) and (sheet == "一覧" or got == table_rows),
                       "%s chart %s rows %s, not within the rows %s" % (sheet, part, series[part][1], table_rows))


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        for name, rows in CLASSES.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
                f.write("".join(",".join(row) + "\r\n" for row in [("出席番号", "氏名") + SUBJECTS] + rows))
        run = subprocess.run([program] + RUN + list(CLASSES), cwd=folder, capture_output=True)
        if run.returncode != 0:
            sys.exit("status %d: %s" % (run.returncode, run.stderr.decode("utf-8", "replace")))
        outputs = Run(folder)
        expect(outputs.workbook.sheetnames == ["一覧"] + REPORTS, "year.xlsx: sheets %r" % outputs.workbook.sheetnames)
        for report in REPORTS:
            # A row for each row of the class list, so that no table is compared empty.
            students = outputs.text_table(report + ".kojin.txt", 0)
            expect(len(students) == 1 + len(CLASSES[report.split("_")[0] + ".csv"]),
                   "%s.kojin.txt: %d rows" % (report, len(students) - 1))
        for what, keys, columns, places in COMPARED:
            for report in [None] if what in PER_RUN else REPORTS:
                compare(outputs, what, keys, columns, places, report)
        check_shares(outputs)
        check_workbook_cells(outputs)
        check_charts(outputs)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("the text files, the page and the workbook of one run agree cell by cell")


if __name__ == "__main__":
    main()
