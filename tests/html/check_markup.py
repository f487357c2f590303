#!/usr/bin/env python3
"""Strict checks of the chart page's markup, without a browser.

    check_markup.py PROGRAM EXAMPLES_DIR

The page made from the example classes (and from two copies named by a file
name full of markup characters and by bytes that are no UTF-8) must be
well-formed UTF-8; every element must be closed in order (HTML parser); each
inline <svg> must parse as XML; nothing may be loaded from elsewhere; each
name must show as its own text; and a class named by strange bytes must have
exactly the markup of the same class under a plain name.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser

from page_run import PageRun

VOID = {"meta", "br", "hr", "img", "input", "link", "area", "base", "col", "embed", "source", "track", "wbr"}
LOADERS = {"script", "link", "img", "iframe", "object", "embed", "audio", "video", "source", "image", "use",
           "foreignobject"}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


class StrictParser(HTMLParser):
    """Keeps a stack of open elements and the text of each heading."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.doctype = None
        self.html_lang = None
        self.charset = None
        self.headings = []
        self.sections = []  # (class, [start tags...]) with every tag inside
        self.heading = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        self.record(tag, attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if tag == "h2":
            self.heading = ""

    def handle_startendtag(self, tag, attrs):
        self.record(tag, attrs)

    def record(self, tag, attrs):
        attributes = dict(attrs)
        check(tag not in LOADERS, "an element that loads something: <%s>" % tag)
        for name, value in attrs:
            check(name not in ("src", "href", "xlink:href", "srcset", "style") and not name.startswith("on"),
                  "attribute %s on <%s>" % (name, tag))
            check(value is None or "url(" not in value, "url( in an attribute of <%s>" % tag)
        if tag == "html":
            self.html_lang = attributes.get("lang")
        if tag == "meta" and "charset" in attributes:
            self.charset = attributes["charset"]
        if tag == "section":
            self.sections.append([attributes.get("class"), []])
        if self.sections and "section" in self.stack + [tag]:
            self.sections[-1][1].append((tag, tuple(attrs)))

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        check(bool(self.stack) and self.stack[-1] == tag,
              "</%s> closes <%s>" % (tag, self.stack[-1] if self.stack else "nothing"))
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()
        if tag == "h2" and self.heading is not None:
            self.headings.append(self.heading)
            self.heading = None

    def handle_data(self, data):
        if self.heading is not None:
            self.heading += data


def main():
    program, examples = sys.argv[1], sys.argv[2]
    run = PageRun(program, examples)
    try:
        page = run.page
        check(page.startswith("<!DOCTYPE html>\n"), "no doctype first")
        check(not re.search("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\ufffe\uffff]", page), "a control character")
        parser = StrictParser()
        parser.feed(page)
        parser.close()
        check(parser.stack == [], "elements left open: %r" % parser.stack)
        check(parser.html_lang == "ja", "lang is %r" % parser.html_lang)
        check(parser.charset == "utf-8", "charset is %r" % parser.charset)
        style = re.search(r"<style>(.*?)</style>", page, re.S)
        check(style is not None and "url(" not in style.group(1) and "@import" not in style.group(1),
              "the style loads something")

        svgs = re.findall(r"<svg\b.*?</svg>", page, re.S)
        check(len(svgs) == 1 + len(run.names), "%d svg elements" % len(svgs))
        for svg in svgs:
            try:
                root = ElementTree.fromstring(svg)
                check(root.tag == "{http://www.w3.org/2000/svg}svg", "svg root is %s" % root.tag)
            except ElementTree.ParseError as error:
                failures.append("an svg element is no XML: %s" % error)

        check(parser.headings == ["クラスごとの分布"] + run.names, "headings %r" % parser.headings)
        classes = [tags for kind, tags in parser.sections if kind == "class"]
        check(len(classes) == len(run.names), "%d class sections" % len(classes))
        # The copies of the first class have its data: the same markup, whatever their names.
        for i in (3, 4):
            check(classes[i] == classes[0],
                  "the section of %r differs from %r in markup" % (run.names[i], run.names[0]))
    finally:
        run.close()
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("the chart page's markup is well-formed: %d sections, %d svg elements" % (len(classes) + 1, len(svgs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
