"""What the workbook tests share: the text files of a run read as tables, the
workbook's chart parts read as XML, and the workbook read back with openpyxl
compared with the text files of the same run (the overview with the
comparison table, each class sheet's frequency table and histogram with its
frequency table file, its per-student table with its per-student file;
numbers are numbers, with the digits the text files show, and so are
identifying cells typed as plain numbers; each histogram charts the blocks
and not the rows after them, 範囲外 and 計)."""
import os
import re
import xml.etree.ElementTree as ET
import zipfile

C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"

# An identifying cell stored as a number: digits as typed, no leading zero, at most 15 of them.
TYPED_NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?")

# The rows after the blocks that close a frequency table.
AFTER_BLOCKS = ("範囲外", "計")


class Failures:
    """What a check found wrong, each as one line."""

    def __init__(self):
        self.lines = []

    def expect(self, condition, what):
        if not condition:
            self.lines.append(what)

    def report(self, passed):
        """Prints the failures, or `passed` when there are none; the status to exit with."""
        for line in self.lines:
            print("FAIL:", line)
        if self.lines:
            return 1
        print(passed)
        return 0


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


class ClassFiles:
    """The text files of one class (or one subject of a class list): its frequency
    table file (the frequency table and the per-score histogram) and, when the run
    wrote one, its per-student file."""

    def __init__(self, folder, report):
        self.report = report
        stem = os.path.join(folder, report[:-len(".tbl.txt")])
        self.frequency, self.histogram = tables(stem + ".dosu.txt")
        students = stem + ".kojin.txt"
        self.students = tables(students)[0] if os.path.exists(students) else None


class RunFiles:
    """The comparison table of a run (--summary, with --frequency) and the text
    files of each of its reports, in the table's order, which is the order of the
    class sheets."""

    def __init__(self, folder, summary, several_subjects=False):
        self.table = tables(os.path.join(folder, summary))[0]
        report_column = 2 if several_subjects else 1
        # With several subjects a row 全体 for each stands among the classes, with no sheet.
        self.classes = [ClassFiles(folder, row[report_column]) for row in self.table[1:] if row[0] != "全体"]


def sheet_names(path):
    """The workbook's sheet names in order, read from its part xl/workbook.xml."""
    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    with zipfile.ZipFile(path) as package:
        root = ET.fromstring(package.read("xl/workbook.xml"))
    return [sheet.get("name") for sheet in root.iter(main + "sheet")]


def parse_reference(formula):
    sheet, cells = formula.rsplit("!", 1)
    if sheet.startswith("'") and sheet.endswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    return sheet, cells


def read_charts(path):
    """Each chart part of the workbook: its series' ranges (sheet, cells), its
    kind, gap, titles and category order."""
    charts = []
    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            if re.fullmatch(r"xl/charts/chart\d+\.xml", name):
                root = ET.fromstring(package.read(name))
                series = []
                for ser in root.iter(C + "ser"):
                    cat = ser.find(C + "cat//" + C + "f")
                    val = ser.find(C + "val//" + C + "f")
                    series.append({
                        "cat": parse_reference(cat.text) if cat is not None else None,
                        "val": parse_reference(val.text) if val is not None else None,
                        "labels": ser.find(C + "dLbls/" + C + "showVal") is not None,
                    })
                bar = root.find(".//" + C + "barChart")
                orientation = root.find(".//" + C + "catAx/" + C + "scaling/" + C + "orientation")
                titles = ["".join(t.text or "" for t in title.iter(A + "t")) for title in root.iter(C + "title")]
                charts.append({
                    "part": name,
                    "series": series,
                    "direction": bar.find(C + "barDir").get("val") if bar is not None else None,
                    "grouping": bar.find(C + "grouping").get("val") if bar is not None else None,
                    "gap": bar.find(C + "gapWidth").get("val") if bar is not None and bar.find(C + "gapWidth") is not None else None,
                    "titles": titles,
                    "category_order": orientation.get("val") if orientation is not None else None,
                })
    return charts


def same_cell(failures, got, text, place, as_text=False):
    """The cell `got` holds what a text file shows as `text`: a number (with as many
    digits after the point in its format) when the text is a finite number and
    not `as_text`, blank when the text is empty, else the text."""
    if as_text:
        failures.expect(got.value == text, "%s: %r, not the text %r" % (place, got.value, text))
        return
    if text == "":
        failures.expect(got.value is None, "%s: %r, not blank" % (place, got.value))
        return
    try:
        number = float(text)
    except ValueError:
        number = None
    if number is not None and text not in ("NaN", "Inf", "-Inf") and not text.endswith(".csv") and not text.endswith(".txt"):
        failures.expect(isinstance(got.value, (int, float)) and not isinstance(got.value, bool),
                        "%s: %r is no number (the text file has %s)" % (place, got.value, text))
        failures.expect(got.value == number, "%s: %r, not %s" % (place, got.value, text))
        decimals = len(text.split(".")[1]) if "." in text else 0
        want_format = "0" if decimals == 0 else "0." + "0" * decimals
        failures.expect(got.number_format == want_format, "%s: format %r for %s" % (place, got.number_format, text))
    else:
        failures.expect(got.value == text, "%s: %r, not the text %r" % (place, got.value, text))


def typed_number(text):
    return (TYPED_NUMBER.fullmatch(text) is not None and len(re.sub(r"[-.]", "", text)) <= 15
            and not (text.startswith("-") and float(text) == 0))


def same_table(failures, ws, first_row, table, place, text_columns=()):
    """`table` (its heading row first) stands in `ws` from `first_row` (counted from 1)."""
    for r, cells in enumerate(table):
        for c, text in enumerate(cells):
            same_cell(failures, ws.cell(row=first_row + r, column=c + 1), text,
                      "%s row %d column %d" % (place, r + 1, c + 1),
                      as_text=r == 0 or (c in text_columns and not typed_number(text)))


def block_rows(frequency):
    """The rows of a frequency table (its heading row first) that are blocks."""
    return sum(1 for row in frequency[1:] if row[0] not in AFTER_BLOCKS)


def histogram_ranges(charts):
    """The category and value ranges of each class sheet's histogram: {sheet: (categories, values)}."""
    ranges = {}
    for chart in charts:
        for series in chart["series"]:
            if series["val"] and series["val"][0] != "一覧":
                ranges[series["val"][0]] = (series["cat"][1], series["val"][1])
    return ranges


def check_histogram(failures, ranges, sheet_name, start, frequency):
    """The histogram's ranges run from the first block row to the last, which ends
    before 範囲外 and 計."""
    first, last = start + 1, start + block_rows(frequency)
    want = ("$A$%d:$A$%d" % (first, last), "$C$%d:$C$%d" % (first, last))
    failures.expect(ranges.get(sheet_name) == want,
                    "%s: histogram ranges %r, not the block rows %r" % (sheet_name, ranges.get(sheet_name), want))


def find_row(ws, text):
    for row in ws.iter_rows():
        if row[0].value == text:
            return row[0].row
    return None


def compare_with_files(failures, workbook, charts, files, label):
    """The workbook (read by openpyxl, its charts by read_charts) against the text
    files of the same run; `label` names the run in the failures."""
    overview = workbook["一覧"]
    same_table(failures, overview, 1, files.table, "%s 一覧" % label)
    failures.expect(overview.freeze_panes == "A2", "%s: the heading row is not frozen: %r" % (label, overview.freeze_panes))
    failures.expect(len(workbook.sheetnames) == 1 + len(files.classes),
                    "%s: sheets %r for %d reports" % (label, workbook.sheetnames, len(files.classes)))
    charted = histogram_ranges(charts)
    for sheet_name, data in zip(workbook.sheetnames[1:], files.classes):
        ws = workbook[sheet_name]
        start = find_row(ws, "階級")
        failures.expect(start is not None, "%s: no frequency table" % sheet_name)
        if start:
            same_table(failures, ws, start, data.frequency, sheet_name + " frequency")
            check_histogram(failures, charted, sheet_name, start, data.frequency)
        start = find_row(ws, "得点")
        failures.expect(start is not None, "%s: no histogram" % sheet_name)
        if start:
            same_table(failures, ws, start, data.histogram, sheet_name + " histogram")
        if data.students is not None:
            start = find_row(ws, "行")
            failures.expect(start is not None, "%s: no per-student table" % sheet_name)
            if start:
                # The identifying cells (出席番号, 氏名) stay texts, as a class list keeps
                # them, but for those typed as plain numbers.
                same_table(failures, ws, start, data.students, sheet_name + " students",
                           text_columns=range(1, data.students[0].index("得点")))
                failures.expect(len(ws.tables) == 1, "%s: the per-student table is no spreadsheet table" % sheet_name)
