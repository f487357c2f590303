"""The workbook of a run of score-dist (tests/workbook/workbook_runs.py: grade
bands with the per-student table; sheet names that must be cut, cleaned and
made unique, and a class without a single score) opened by LibreOffice Calc,
headless, with a private profile: each sheet converted to CSV holds what
openpyxl reads (numbers with the digits their formats show), the whole
workbook converts to PDF, and the first pages of the PDF turned into PNG are
not blank, each with the colour of a chart.

    check_libreoffice.py SCORE_DIST EXAMPLES_DIR

Fails with the reason when LibreOffice, pdftoppm or openpyxl is missing
(tools/install-deps.sh installs them).
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "html"))
import png_pixels  # noqa: E402
from workbook_runs import prepare, run  # noqa: E402

VARIANTS = ("bands", "names")
PAGES = 2
# Every sheet at once, UTF-8, the cells as they are shown.
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def soffice(profile, target, path, folder):
    result = subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--nolockcheck",
         "--convert-to", target, "--outdir", folder, path],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=240)
    expect(result.returncode == 0, "soffice --convert-to %s: status %d, %s" % (target, result.returncode, result.stderr))
    return result.stdout + result.stderr


def shown(value, number_format):
    """A cell as its number format shows it."""
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if number_format == "0":
        return "%d" % round(value)
    if number_format.startswith("0."):
        return "%.*f" % (len(number_format) - 2, value)
    return ("%.15g" % value).replace("e+", "E+").replace("e-", "E-")


def check_csv(workbook, stem, folder):
    for ws in workbook.worksheets:
        path = os.path.join(folder, "%s-%s.csv" % (stem, ws.title))
        if not os.path.exists(path):
            failures.append("%s: no CSV of the sheet %s" % (stem, ws.title))
            continue
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        for r in range(ws.max_row):
            got = rows[r] if r < len(rows) else []
            for c in range(ws.max_column):
                cell = ws.cell(row=r + 1, column=c + 1)
                want = shown(cell.value, cell.number_format)
                text = got[c] if c < len(got) else ""
                expect(text == want, "%s!%s: LibreOffice shows %r, openpyxl reads %r (%s)"
                       % (ws.title, cell.coordinate, text, cell.value, cell.number_format))
                if isinstance(cell.value, (int, float)) and text:
                    expect(float(text) == float(want), "%s!%s: %r is not %r" % (ws.title, cell.coordinate, text, want))
        expect(len(rows) <= ws.max_row, "%s: LibreOffice has %d rows, openpyxl %d" % (ws.title, len(rows), ws.max_row))


def check_pages(pdf, stem, folder):
    prefix = os.path.join(folder, stem + "-page")
    subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", str(PAGES), pdf, prefix], check=True)
    pages = sorted(p for p in os.listdir(folder) if p.startswith(stem + "-page") and p.endswith(".png"))
    expect(len(pages) == PAGES, "%s: %d pages rendered, not %d" % (stem, len(pages), PAGES))
    for number, page in enumerate(pages):
        width, height, channels, rows = png_pixels.read(os.path.join(folder, page))
        ink = coloured = 0
        for row in rows:
            for x in range(0, width * channels, channels):
                r, g, b = row[x], row[x + 1], row[x + 2]
                if min(r, g, b) < 200:
                    ink += 1
                if max(r, g, b) - min(r, g, b) > 60:
                    coloured += 1
        expect(ink > width * height // 500, "%s: page %d is blank (%d dark pixels)" % (stem, number + 1, ink))
        expect(coloured > 200, "%s: page %d has no chart's colour (%d coloured pixels)" % (stem, number + 1, coloured))


def main():
    program, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    missing = [tool for tool in ("soffice", "pdftoppm") if shutil.which(tool) is None]
    if missing:
        print("missing: %s (install libreoffice-calc-nogui and poppler-utils: tools/install-deps.sh)" % ", ".join(missing))
        return 1
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "profile")
        for variant in VARIANTS:
            # A folder for each run, the workbook named after it.
            run_folder = os.path.join(folder, variant)
            os.mkdir(run_folder)
            planned = prepare(variant, examples, run_folder, xlsx=variant + ".xlsx")
            done = run(program, run_folder, planned.args)
            if done.returncode != 0:
                failures.append("%s: status %d: %s" % (variant, done.returncode, done.stderr.decode("cp932", "replace")))
                continue
            path = os.path.join(run_folder, variant + ".xlsx")
            workbook = openpyxl.load_workbook(path)
            said = soffice(profile, CSV_FILTER, path, folder)
            for word in ("repair", "corrupt", "Error"):
                expect(word not in said, "%s: LibreOffice says %r" % (variant, said))
            check_csv(workbook, variant, folder)
            soffice(profile, "pdf", path, folder)
            pdf = os.path.join(folder, variant + ".pdf")
            if not os.path.exists(pdf):
                failures.append("%s: no PDF" % variant)
                continue
            check_pages(pdf, variant, folder)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


try:
    import openpyxl
except ImportError as error:
    print("openpyxl cannot be imported (%s): install python3-openpyxl (tools/install-deps.sh)" % error)
    sys.exit(1)

if __name__ == "__main__":
    sys.exit(main())
