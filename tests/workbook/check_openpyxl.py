"""The workbook read back with openpyxl, and its chart parts read as XML:
every sheet's names, cell values, types and number formats against the
content it was written from, the overview's frozen heading, filter and bold
row, the per-student table's range, the charts' ranges and their gaps, and
the same bytes from a second run.

    check_openpyxl.py WORKBOOK_SAMPLE VARIANT EXAMPLES_DIR
"""
import sys
import tempfile

from workbook_files import cell_expectation, read_charts, write_sample

# The sheet names of each variant, as a teacher sees them.
SHEET_NAMES = {
    "classes": ["一覧", "score", "score-1b", "score-1c"],
    "bands": ["一覧", "score", "score-1b", "score-1c"],
    "names": ["一覧",
              "3年_A_組_特別_選抜___その1",
              "とても長い名前の学級のデータファイル名はシートの名前に収まらな",
              "とても長い名前の学級のデータファイル名はシートの名前に (2)",
              "Class", "CLASS (2)", "一覧 (2)", "_quoted_", "欠席のみ"],
}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def check_cell(ws, row, column, cell, where, bold=None):
    """`row` and `column` count from 1, as openpyxl's do."""
    got = ws.cell(row=row, column=column)
    kind, value, number_format = cell_expectation(cell)
    place = "%s!%s%d (%s)" % (ws.title, openpyxl.utils.get_column_letter(column), row, where)
    if kind == "number":
        expect(isinstance(got.value, (int, float)) and not isinstance(got.value, bool),
               "%s: %r is no number" % (place, got.value))
        expect(got.value == value, "%s: %r, not %r" % (place, got.value, value))
        expect(got.number_format == number_format, "%s: format %r, not %r" % (place, got.number_format, number_format))
    elif kind == "blank":
        expect(got.value is None, "%s: %r, not blank" % (place, got.value))
    else:
        expect(got.value == value, "%s: %r, not the text %r" % (place, got.value, value))
    if bold is not None and got.value is not None:
        expect(bool(got.font.b) == bold, "%s: bold is %s" % (place, got.font.b))


def check_table(ws, first_row, table, where):
    for c, heading in enumerate(table["headings"]):
        check_cell(ws, first_row, c + 1, {"text": heading, "number": False}, where + " heading", bold=True)
    for r, cells in enumerate(table["rows"]):
        for c, cell in enumerate(cells):
            check_cell(ws, first_row + 1 + r, c + 1, cell, where)


def column(index):
    return openpyxl.utils.get_column_letter(index + 1)


def reference(sheet, first_row, col, last_row):
    """A range as a chart refers to it; rows count from 0."""
    return (sheet, "$%s$%d:$%s$%d" % (column(col), first_row + 1, column(col), last_row + 1))




def main():
    program, variant, examples = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        path, content = write_sample(program, variant, examples, folder)
        again, _ = write_sample(program, variant, examples, folder, "again")
        with open(path, "rb") as a, open(again, "rb") as b:
            expect(a.read() == b.read(), "two runs wrote different bytes")
        workbook = openpyxl.load_workbook(path)
        charts = read_charts(path)

    expect(workbook.sheetnames == SHEET_NAMES[variant], "sheet names %r" % workbook.sheetnames)
    names = workbook.sheetnames

    overview = content["overview"]
    ws = workbook["一覧"]
    classes = overview["classes"]
    check_table(ws, 1, {"headings": overview["headings"], "rows": classes}, "overview")
    for r, cells in enumerate(classes):
        for c, cell in enumerate(cells):
            check_cell(ws, 2 + r, c + 1, cell, "class row", bold=False)
    for c, cell in enumerate(overview["all"]):
        check_cell(ws, 2 + len(classes), c + 1, cell, "row for all classes", bold=True)
    expect(ws.freeze_panes == "A2", "overview frozen at %r" % ws.freeze_panes)
    last = column(len(overview["headings"]) - 1)
    expect(ws.auto_filter.ref == "A1:%s%d" % (last, 1 + len(classes)), "overview filter %r" % ws.auto_filter.ref)

    # The overview chart: the means, or with bands the shares of each band.
    shares = overview["band_share_columns"]
    last_row = len(classes)
    categories = reference("一覧", 1, overview["name_column"], last_row)
    wanted = [reference("一覧", 1, c, last_row) for c in (shares or [overview["mean_column"]])]
    found = [ch for ch in charts if [s["val"] for s in ch["series"]] == wanted]
    expect(len(found) == 1, "no single overview chart of %r among %r" % (wanted, [c["series"] for c in charts]))
    for chart in found:
        expect(all(s["cat"] == categories for s in chart["series"]), "overview chart categories %r" % chart["series"])
        if shares:
            expect((chart["direction"], chart["grouping"]) == ("bar", "percentStacked"),
                   "band chart is %s %s" % (chart["direction"], chart["grouping"]))
            # The first class at the top, as in the table.
            expect(chart["category_order"] == "maxMin", "band chart's classes in %s order" % chart["category_order"])
        else:
            expect((chart["direction"], chart["grouping"]) == ("col", "clustered"),
                   "mean chart is %s %s" % (chart["direction"], chart["grouping"]))

    for sheet_name, data in zip(names[1:], content["classes"]):
        ws = workbook[sheet_name]
        summary = data["summary"]
        for r, figure in enumerate(summary):
            check_cell(ws, 1 + r, 1, {"text": figure["label"], "number": False}, "summary label", bold=True)
            check_cell(ws, 1 + r, 2, figure["value"][0], "summary")
        frequency_row = len(summary) + 2  # counted from 1: after a blank row
        check_table(ws, frequency_row, data["frequency"], "frequency table")
        histogram_row = frequency_row + len(data["frequency"]["rows"]) + 2
        check_table(ws, histogram_row, data["score_histogram"], "per-score histogram")
        expect(ws.freeze_panes is None, "%s is frozen" % sheet_name)

        students = data["students"]
        if students is None:
            expect(len(ws.tables) == 0, "%s has a table" % sheet_name)
        else:
            students_row = histogram_row + len(data["score_histogram"]["rows"]) + 2
            check_table(ws, students_row, students, "per-student table")
            tables = list(ws.tables.values())
            expect(len(tables) == 1, "%s has %d tables" % (sheet_name, len(tables)))
            for table in tables:
                ref = "A%d:%s%d" % (students_row, column(len(students["headings"]) - 1),
                                    students_row + max(len(students["rows"]), 1))
                expect(table.ref == ref, "%s: table %s, not %s" % (sheet_name, table.ref, ref))
                expect(table.autoFilter is not None, "%s: table without filter" % sheet_name)
                expect([c.name for c in table.tableColumns] == students["headings"],
                       "%s: table columns %r" % (sheet_name, [c.name for c in table.tableColumns]))

        # The histogram beside the frequency table.
        rows = len(data["frequency"]["rows"])
        first = frequency_row  # the first row of counts, counted from 0
        counts = reference(sheet_name, first, data["count_column"], first + rows - 1)
        classes_ref = reference(sheet_name, first, data["class_column"], first + rows - 1)
        found = [ch for ch in charts if [s["val"] for s in ch["series"]] == [counts]]
        expect(len(found) == 1, "%s: no single histogram of %r" % (sheet_name, counts))
        for chart in found:
            series = chart["series"][0]
            expect(series["cat"] == classes_ref, "%s: histogram categories %r" % (sheet_name, series["cat"]))
            expect(chart["gap"] == "0", "%s: histogram gap %r" % (sheet_name, chart["gap"]))
            expect(series["labels"], "%s: histogram without data labels" % sheet_name)
            expect("得点" in chart["titles"] and "人数" in chart["titles"],
                   "%s: axis titles %r" % (sheet_name, chart["titles"]))

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


try:
    import openpyxl
    import openpyxl.utils
except ImportError as error:
    print("openpyxl cannot be imported (%s): install python3-openpyxl (tools/install-deps.sh)" % error)
    sys.exit(1)

if __name__ == "__main__":
    sys.exit(main())
