"""The workbook of a run of score-dist (tests/workbook/workbook_runs.py) read
back with openpyxl, and its chart parts read as XML: every sheet's names,
cell values, types and number formats against the text files of the same
run, the overview's frozen heading, filter and bold rows, where each class
sheet's summary and tables stand, the per-student table's range, the
charts' ranges and their gaps, and the same bytes from a second run.

    check_openpyxl.py SCORE_DIST VARIANT EXAMPLES_DIR
"""
import os
import sys
import tempfile

from workbook_files import Failures, RunFiles, block_rows, compare_with_files, read_charts, same_cell
from workbook_runs import SUMMARY, prepare, run

failures = Failures()
expect = failures.expect


def check_bold(ws, row, columns, bold, where):
    """The cells of `row` (counted from 1) in `columns` that hold something are bold, or not."""
    for column in columns:
        got = ws.cell(row=row, column=column)
        if got.value is not None:
            expect(bool(got.font.b) == bold, "%s!%s (%s): bold is %s" % (ws.title, got.coordinate, where, got.font.b))


def column(index):
    return openpyxl.utils.get_column_letter(index + 1)


def reference(sheet, first_row, col, last_row):
    """A range as a chart refers to it; rows and columns count from 0."""
    return (sheet, "$%s$%d:$%s$%d" % (column(col), first_row + 1, column(col), last_row + 1))


def check_overview(workbook, charts, table):
    """The sheet 一覧 against the comparison table (its heading row first, the row
    全体 last): bold headings and 全体, a filter over the classes, and its chart."""
    ws = workbook["一覧"]
    headings, classes = table[0], table[1:-1]
    expect(table[-1][0] == "全体", "the comparison table ends with %r, not 全体" % table[-1][0])
    width = range(1, len(headings) + 1)
    check_bold(ws, 1, width, True, "heading")
    for r in range(len(classes)):
        check_bold(ws, 2 + r, width, False, "class row")
    check_bold(ws, 2 + len(classes), width, True, "row for all classes")
    expect(ws.auto_filter.ref == "A1:%s%d" % (column(len(headings) - 1), 1 + len(classes)),
           "overview filter %r" % ws.auto_filter.ref)

    # The overview chart: the means, or with bands the shares of each band.
    shares = [c for c, heading in enumerate(headings) if heading.endswith("(%)")]
    mean = headings.index("平均点")
    categories = reference("一覧", 1, 0, len(classes))
    wanted = [reference("一覧", 1, c, len(classes)) for c in (shares or [mean])]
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


def check_class_sheet(ws, charts, class_row, headings, data):
    """A class sheet: the report's summary figures (labelled as the comparison
    table's headings, from 受験者数 to 第3四分位, with the class's row's cells)
    from the first row, then after a blank row each the frequency table, the
    per-score histogram and the per-student table, and the histogram beside
    the frequency table."""
    first, last = headings.index("受験者数"), headings.index("第3四分位")
    for r, c in enumerate(range(first, last + 1)):
        same_cell(failures, ws.cell(row=1 + r, column=1), headings[c], "%s summary label %d" % (ws.title, r + 1),
                  as_text=True)
        check_bold(ws, 1 + r, [1], True, "summary label")
        same_cell(failures, ws.cell(row=1 + r, column=2), class_row[c], "%s summary %s" % (ws.title, headings[c]))
    summary = last - first + 1
    expect(ws.cell(row=summary + 1, column=1).value is None, "%s: no blank row after the summary" % ws.title)

    frequency_row = summary + 2  # counted from 1: after a blank row
    histogram_row = frequency_row + len(data.frequency) + 1
    students_row = histogram_row + len(data.histogram) + 1
    places = [(frequency_row, data.frequency, "frequency table"), (histogram_row, data.histogram, "per-score histogram")]
    if data.students is not None:
        places.append((students_row, data.students, "per-student table"))
    for row, table, what in places:
        expect(ws.cell(row=row, column=1).value == table[0][0],
               "%s: the %s does not begin at row %d (%r)" % (ws.title, what, row, ws.cell(row=row, column=1).value))
        check_bold(ws, row, range(1, len(table[0]) + 1), True, what + " heading")
    expect(ws.freeze_panes is None, "%s is frozen" % ws.title)

    tables = list(ws.tables.values())
    if data.students is None:
        expect(len(tables) == 0, "%s has a table" % ws.title)
    else:
        expect(len(tables) == 1, "%s has %d tables" % (ws.title, len(tables)))
        headings_row = data.students[0]
        for table in tables:
            ref = "A%d:%s%d" % (students_row, column(len(headings_row) - 1), students_row + max(len(data.students) - 1, 1))
            expect(table.ref == ref, "%s: table %s, not %s" % (ws.title, table.ref, ref))
            expect(table.autoFilter is not None, "%s: table without filter" % ws.title)
            expect([c.name for c in table.tableColumns] == headings_row,
                   "%s: table columns %r" % (ws.title, [c.name for c in table.tableColumns]))

    # The histogram beside the frequency table: the counts (度数) over the
    # labels (階級) of the blocks, without gaps, with the counts on the columns.
    blocks = block_rows(data.frequency)
    count_column = data.frequency[0].index("度数")
    counts = reference(ws.title, frequency_row, count_column, frequency_row + blocks - 1)
    labels = reference(ws.title, frequency_row, 0, frequency_row + blocks - 1)
    found = [ch for ch in charts if [s["val"] for s in ch["series"]] == [counts]]
    expect(len(found) == 1, "%s: no single histogram of %r" % (ws.title, counts))
    for chart in found:
        series = chart["series"][0]
        expect(series["cat"] == labels, "%s: histogram categories %r" % (ws.title, series["cat"]))
        expect(chart["gap"] == "0", "%s: histogram gap %r" % (ws.title, chart["gap"]))
        expect(series["labels"], "%s: histogram without data labels" % ws.title)
        expect("得点" in chart["titles"] and "人数" in chart["titles"], "%s: axis titles %r" % (ws.title, chart["titles"]))


def main():
    program, variant, examples = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as folder:
        planned = prepare(variant, examples, folder)
        written = []
        for _ in range(2):
            done = run(program, folder, planned.args)
            expect(done.returncode == 0, "status %d: %s" % (done.returncode, done.stderr.decode("cp932", "replace")))
            with open(os.path.join(folder, "year.xlsx"), "rb") as f:
                written.append(f.read())
        expect(written[0] == written[1], "two runs wrote different bytes")
        path = os.path.join(folder, "year.xlsx")
        workbook = openpyxl.load_workbook(path)
        charts = read_charts(path)
        files = RunFiles(folder, SUMMARY)

    expect(workbook.sheetnames == planned.sheet_names, "sheet names %r, not %r" % (workbook.sheetnames, planned.sheet_names))
    compare_with_files(failures, workbook, charts, files, variant)
    expect((variant == "bands") == all(data.students is not None for data in files.classes),
           "per-student files %r" % [data.students is not None for data in files.classes])
    check_overview(workbook, charts, files.table)
    for sheet_name, class_row, data in zip(workbook.sheetnames[1:], files.table[1:], files.classes):
        check_class_sheet(workbook[sheet_name], charts, class_row, files.table[0], data)
    return failures.report("the workbook of the run %s has what its text files say, where it belongs" % variant)


try:
    import openpyxl
    import openpyxl.utils
except ImportError as error:
    print("openpyxl cannot be imported (%s): install python3-openpyxl (tools/install-deps.sh)" % error)
    sys.exit(1)

if __name__ == "__main__":
    sys.exit(main())
