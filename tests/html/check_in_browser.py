#!/usr/bin/env python3
"""The chart page rendered by headless Chromium.

    check_in_browser.py PROGRAM EXAMPLES_DIR

From the DOM Chromium renders: each class has its chart with one bar per
block and the report's head counts on its bars, the overview has one box per
class, and nothing was loaded or failed to load. From a screenshot: the page
is not blank. Printed to PDF: A4 portrait, the overview on one page and each
class on a page of its own, its text set in an installed Japanese font.
Fails with the reason when Chromium cannot start or no Japanese
font is installed; it is never skipped.
"""
import os
import re
import sys
from html.parser import HTMLParser

import chromium
import png_pixels
from page_run import BLOCKS, PageRun

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


class RenderedPage(HTMLParser):
    """The rendered DOM: for each section its heading, bars with their count
    texts, and boxes; and every element that refers to anything outside."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections = []
        self.outside = []
        self.in_heading = self.in_count = False
        self.bar_depth = 0
        self.depth = 0

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in ("src", "href", "xlink:href", "srcset"):
            if name in attributes:
                self.outside.append("<%s %s=%r>" % (tag, name, attributes[name]))
        if tag in ("script", "link", "img", "iframe", "object", "embed"):
            self.outside.append("<%s>" % tag)
        classes = (attributes.get("class") or "").split()
        if tag == "section":
            self.sections.append({"class": classes, "heading": "", "bars": [], "boxes": 0})
        elif not self.sections:
            return
        section = self.sections[-1]
        if tag == "h2":
            self.in_heading = True
        elif tag == "g" and "bar" in classes:
            section["bars"].append(None)
        elif tag == "g" and "box" in classes:
            section["boxes"] += 1
        elif tag == "text" and "count" in classes and section["bars"]:
            self.in_count = True

    def handle_endtag(self, tag):
        if tag == "h2":
            self.in_heading = False
        if tag == "text":
            self.in_count = False

    def handle_data(self, data):
        if not self.sections:
            return
        if self.in_heading:
            self.sections[-1]["heading"] += data
        if self.in_count:
            self.sections[-1]["bars"][-1] = int(data)


def not_blank(png_path):
    width, height, channels, rows = png_pixels.read(png_path)
    dark = 0
    colours = set()
    for row in rows[::4]:
        for x in range(0, width * channels, channels * 4):
            pixel = row[x:x + 3]
            colours.add(pixel)
            if sum(pixel) < 3 * 160:
                dark += 1
    samples = (height // 4 + 1) * (width // 4 + 1)
    return width, height, dark / samples, len(colours)


def check_print(pdf, fonts, classes):
    pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
    check(pages == 1 + classes, "printed on %d pages, not one for the overview and one for each of %d classes"
          % (pages, classes))
    for box in re.findall(rb"/MediaBox\s*\[([^\]]*)\]", pdf):
        width, height = [float(v) for v in box.split()][2:4]
        check(abs(width - 595.3) < 2 and abs(height - 841.9) < 2, "a page of %.1f x %.1f points, not A4 portrait"
              % (width, height))
    used = {name.split(b"+")[-1].decode("latin-1") for name in re.findall(rb"/BaseFont\s*/([^\s/<>\[\]]+)", pdf)}
    japanese = {family.strip().replace(" ", "") for line in fonts for family in line.split(",")}
    check(used & japanese, "the printed text uses the fonts %r, none of the Japanese fonts %r" % (used, fonts))


def main():
    program, examples = sys.argv[1], sys.argv[2]
    try:
        fonts = chromium.japanese_fonts()
        run = PageRun(program, examples)
        try:
            dom, log = chromium.dump_dom(run.page_path)
            png = os.path.join(run.folder, "page.png")
            chromium.screenshot(run.page_path, png, 800, 1400)
            width, height, dark, colours = not_blank(png)
            pdf = chromium.print_pdf(run.page_path, os.path.join(run.folder, "page.pdf"))
            counts = {name: run.expected_counts(name) for name in run.names[:3]}
        finally:
            run.close()
    except chromium.Unavailable as reason:
        print("FAIL: the page cannot be checked in a browser:", reason)
        return 1

    page = RenderedPage()
    page.feed(dom)
    check("<svg" in dom and "</html>" in dom, "Chromium rendered no page: %r" % dom[:300])
    check(not page.outside, "the rendered page refers to things outside it: %r" % page.outside)
    problems = [line for line in log.splitlines() if re.search(r"net::ERR_|Failed to load|Refused to|Uncaught", line)]
    check(not problems, "Chromium reported failures: %r" % problems)

    overview = [s for s in page.sections if "overview" in s["class"]]
    classes = [s for s in page.sections if "class" in s["class"]]
    check(len(overview) == 1 and overview[0]["boxes"] == len(run.names),
          "the overview has %r boxes for %d classes" % ([s["boxes"] for s in overview], len(run.names)))
    check([s["heading"] for s in classes] == run.names, "class headings %r" % [s["heading"] for s in classes])
    for section in classes:
        name = section["heading"]
        bars = section["bars"]
        check(len(bars) == BLOCKS, "%s: %d bars for %d blocks" % (name, len(bars), BLOCKS))
        expected = counts.get(name, counts["score.csv"])  # the two copies carry the first class's scores
        shown = [n if n is not None else 0 for n in bars]
        check(shown == expected, "%s: counts on the bars %r, the report's N %r" % (name, shown, expected))
    check(dark > 0.005 and colours >= 3,
          "the screenshot (%dx%d) looks blank: %.4f dark, %d colours" % (width, height, dark, colours))

    check_print(pdf, fonts, len(run.names))

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("rendered by Chromium with the Japanese fonts %s: %d classes with %d bars each, %d boxes; "
          "screenshot %dx%d, %.1f%% dark" % (", ".join(fonts[:3]), len(classes), BLOCKS, overview[0]["boxes"],
                                              width, height, dark * 100))
    return 0


if __name__ == "__main__":
    sys.exit(main())
