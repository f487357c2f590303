#!/usr/bin/env python3
"""The README's picture of the workbook: the workbook that score-dist writes
for the three example classes, and of it the first page of the first class's
sheet, with its histogram, as LibreOffice Calc prints it (headless, private
profile), cut to what is drawn.

    tools/workbook_screenshot.py SCORE_DIST EXAMPLES_DIR OUTPUT_PNG
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "html"))

import png_pixels  # noqa: E402

CLASSES = ["score.csv", "score-1b.csv", "score-1c.csv"]
# A run as a teacher makes one: the range and blocks of the examination, the
# comparison table and the per-student files with grade bands.
OPTIONS = ["--range", "0,100", "--blocks", "10", "--summary", "year.txt", "--students", "--bands", "40,60,80"]

PAGE = 2  # the overview is the first page, the first class's sheet the second
RESOLUTION = 110
MARGIN = 16  # white pixels kept around what is drawn


def main():
    program, examples, output = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as folder:
        for name in CLASSES:
            shutil.copy(os.path.join(examples, name), folder)
        subprocess.run([program] + OPTIONS + ["--xlsx", "year.xlsx"] + CLASSES, cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        path = os.path.join(folder, "year.xlsx")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
                        "--norestore", "--convert-to", "pdf", "--outdir", folder, path],
                       check=True, stdout=subprocess.DEVNULL, timeout=240)
        prefix = os.path.join(folder, "page")
        subprocess.run(["pdftoppm", "-png", "-r", str(RESOLUTION), "-f", str(PAGE), "-l", str(PAGE), "-singlefile",
                        os.path.join(folder, "year.pdf"), prefix], check=True)
        width, height, channels, rows = png_pixels.read(prefix + ".png")
    white = bytes([255]) * (width * channels)
    drawn = [y for y, row in enumerate(rows) if row != white]
    columns = [x // channels for row in rows if row != white
               for x in range(0, width * channels, channels) if min(row[x:x + 3]) < 250]
    top, bottom = max(min(drawn) - MARGIN, 0), min(max(drawn) + MARGIN, height - 1)
    left, right = max(min(columns) - MARGIN, 0), min(max(columns) + MARGIN, width - 1)
    rows = [row[left * channels:(right + 1) * channels] for row in rows[top:bottom + 1]]
    if channels == 4:
        rows = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
    png_pixels.write(output, right - left + 1, 3, rows)
    print("%s: %dx%d" % (output, right - left + 1, len(rows)))


if __name__ == "__main__":
    sys.exit(main())
