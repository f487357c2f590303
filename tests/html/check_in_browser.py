#!/usr/bin/env python3
"""The chart page rendered by headless Chromium.

    check_in_browser.py PROGRAM EXAMPLES_DIR

From the DOM Chromium renders: each class has its chart with one bar per
block and the report's head counts on its bars, the overview has one box per
class, and nothing was loaded or failed to load. From a screenshot: the page
is not blank. Printed to PDF, with and without grade bands, for eight classes
and for one: A4 portrait, the title on the page of the overview (or of the
only class) and each class on a page of its own, its text set in one of the
page's Japanese fonts, which passes with IPA or Noto CJK alone and fails
with neither. Measured in the browser: no label's box meets a line's, and the
overview's file names stay on one line, long ones shortened, each whole in its
tooltip. Fails with the reason when Chromium cannot start or no Japanese
font is installed; it is never skipped.
"""
import os
import re
import sys
from html.parser import HTMLParser

import chromium
import page_fonts
import page_geometry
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


def printed_pages(pdf):
    return len(re.findall(rb"/Type\s*/Page[^s]", pdf))


def check_print(pdf, page, classes, what):
    """A4 portrait; the title shares its page with the overview (or the only
    class), and each class has a page of its own; a Japanese font of the page."""
    pages = printed_pages(pdf)
    expected = classes if classes == 1 else 1 + classes
    check(pages == expected, "%s: printed on %d pages, not %d (the overview and one for each of %d classes)"
          % (what, pages, expected, classes))
    for box in re.findall(rb"/MediaBox\s*\[([^\]]*)\]", pdf):
        width, height = [float(v) for v in box.split()][2:4]
        check(abs(width - 595.3) < 2 and abs(height - 841.9) < 2, "%s: a page of %.1f x %.1f points, not A4 portrait"
              % (what, width, height))
    problem = page_fonts.japanese_font_problem(page, pdf)
    check(problem is None, "%s: %s" % (what, problem))


def check_geometry(measures, what, shortened_names=False):
    """No label's box meets a line's; file names on one line, whole in their tooltips."""
    crossed = page_geometry.crossed_labels(measures)
    check(not crossed, "%s: lines cross labels: %r" % (what, crossed[:5]))
    labels = sum(len(chart["labels"]) for chart in measures["charts"])
    check(labels > 0, "%s: no labels measured" % what)
    for name in measures["names"]:
        check(name["height"] < 2 * name["font"], "%s: the name %r wraps (%.1f px high)"
              % (what, name["tooltip"], name["height"]))
        check(name["tooltip"] == name["text"], "%s: the tooltip %r is not the name" % (what, name["tooltip"]))
    if shortened_names:
        check(any(name["shortened"] for name in measures["names"]), "%s: no long name was shortened" % what)


def check_fonts_alone(program, examples):
    """The page printed on machines with only one of the page's Japanese fonts
    passes the font check; with none, the check must fail."""
    run = PageRun(program, examples, extra_names=False)
    tried = []
    try:
        for families, japanese in ((["IPAGothic", "DejaVu Sans"], True), (["Noto Sans CJK JP", "DejaVu Sans"], True),
                                   (["DejaVu Sans"], False)):
            only = page_fonts.OnlyFonts(families)
            try:
                if japanese and len(only.folders) < len(families):
                    print("note: %s is not installed; the font check was not tried with it alone" % families[0])
                    continue
                pdf = chromium.print_pdf(run.page_path, os.path.join(run.folder, "alone.pdf"), only.env)
                problem = page_fonts.japanese_font_problem(run.page, pdf, only.env)
                if japanese:
                    check(problem is None, "with %s alone: %s" % (families[0], problem))
                else:
                    check(problem is not None, "with no Japanese font the font check passed: %s"
                          % sorted(page_fonts.pdf_fonts(pdf)))
                tried.append(families[0])
            finally:
                only.close()
    finally:
        run.close()
    return tried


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
            measures = page_geometry.measure(run.page_path)
            counts = {name: run.expected_counts(name) for name in run.names[:3]}
        finally:
            run.close()
        # Grade bands, a title, and blocks chosen from the scores.
        banded = PageRun(program, examples, options=["--bands", "40,60,80", "--title", "1学期期末 数学 (2026年7月)"])
        try:
            banded_pdf = chromium.print_pdf(banded.page_path, os.path.join(banded.folder, "page.pdf"))
            banded_measures = page_geometry.measure(banded.page_path)
            banded_page, banded_classes = banded.page, len(banded.names)
        finally:
            banded.close()
        chosen = PageRun(program, examples, options=["--blocks", "auto", "--bands", "50,75"])
        try:
            chosen_measures = page_geometry.measure(chosen.page_path)
        finally:
            chosen.close()
        # Eight classes, three of them under long names: the overview still on the first page.
        eight = PageRun(program, examples, options=["--bands", "40,60,80"], long_copies=3)
        try:
            eight_pdf = chromium.print_pdf(eight.page_path, os.path.join(eight.folder, "page.pdf"))
            eight_measures = page_geometry.measure(eight.page_path)
            eight_page, eight_classes = eight.page, len(eight.names)
        finally:
            eight.close()
        one = PageRun(program, examples, extra_names=False, classes=["score.csv"])
        try:
            one_pdf = chromium.print_pdf(one.page_path, os.path.join(one.folder, "page.pdf"))
            one_page = one.page
        finally:
            one.close()
        alone = check_fonts_alone(program, examples)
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

    check_print(pdf, run.page, len(run.names), "the example classes")
    check_print(banded_pdf, banded_page, banded_classes, "with grade bands")
    check_print(eight_pdf, eight_page, eight_classes, "eight classes")
    check_print(one_pdf, one_page, 1, "one class")
    check_geometry(measures, "the example classes")
    check_geometry(banded_measures, "with grade bands")
    check_geometry(chosen_measures, "with blocks chosen from the scores")
    check_geometry(eight_measures, "eight classes", shortened_names=True)

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("rendered by Chromium with the Japanese fonts %s: %d classes with %d bars each, %d boxes; "
          "screenshot %dx%d, %.1f%% dark; no line meets a label; printed on A4, one class a page; "
          "the font check passes with %s alone and fails without a Japanese font"
          % (", ".join(fonts[:3]), len(classes), BLOCKS, overview[0]["boxes"], width, height, dark * 100,
             " or ".join(alone[:-1]) or "no font"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
