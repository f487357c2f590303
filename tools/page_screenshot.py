#!/usr/bin/env python3
"""The README's picture of the chart page: the page of the three example
classes, with a title and grade bands, rendered by the same headless
Chromium as the browser test, cut below its last drawn row.

    tools/page_screenshot.py PROGRAM EXAMPLES_DIR OUTPUT_PNG
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "html"))

import chromium  # noqa: E402
import png_pixels  # noqa: E402
from page_run import PageRun  # noqa: E402

WIDTH, HEIGHT = 1000, 4800
MARGIN = 24  # white rows kept below the last drawn row


def main():
    program, examples, output = sys.argv[1:4]
    chromium.japanese_fonts()
    run = PageRun(program, examples, extra_names=False,
                  options=["--title", "1学期期末 数学 (2026年7月)", "--bands", "40,60,80"])
    try:
        shot = os.path.join(run.folder, "page.png")
        chromium.screenshot(run.page_path, shot, WIDTH, HEIGHT)
        width, height, channels, rows = png_pixels.read(shot)
    finally:
        run.close()
    background = rows[-1]
    last = max(y for y, row in enumerate(rows) if row != background)
    rows = [row[:width * 3] if channels == 3 else bytes(b for i, b in enumerate(row) if i % 4 != 3)
            for row in rows[:min(height, last + 1 + MARGIN)]]
    png_pixels.write(output, width, 3, rows)
    print("%s: %dx%d" % (output, width, len(rows)))


if __name__ == "__main__":
    sys.exit(main())
