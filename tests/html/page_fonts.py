"""Which fonts a printed chart page was drawn with, against the Japanese
fonts the page asks for.

A PDF names each embedded font by its PostScript name behind a subset tag
("BAAAAA+NotoSansCJKjp-Regular"), which is not how the page's font-family
list spells the family ("Noto Sans CJK JP"). fontconfig knows both names of
every installed font, so the page's families are turned into the PostScript
names of their installed faces and compared with the PDF's fonts.
"""
import os
import re
import subprocess
import tempfile

import chromium

GENERIC = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}


def page_families(page):
    """The families of the page's body font, in order, without the generic ones."""
    match = re.search(r"body\s*\{[^}]*font-family:\s*([^;}]+)", page)
    if not match:
        return []
    families = [f.strip().strip("\"'") for f in match.group(1).split(",")]
    return [f for f in families if f and f.lower() not in GENERIC]


def postscript_names(families, env=None):
    """The PostScript names of the installed faces of these families."""
    names = set()
    for family in families:
        try:
            listed = subprocess.run(["fc-list", ":family=" + family, "postscriptname"], capture_output=True,
                                    text=True, timeout=60, env=env)
        except FileNotFoundError:
            raise chromium.Unavailable("fc-list is missing (fontconfig)")
        for line in listed.stdout.splitlines():
            if "postscriptname=" in line:
                names.add(line.split("postscriptname=", 1)[1].strip())
    return names


def pdf_fonts(pdf):
    """The PostScript names of the fonts a PDF embeds, without their subset tags."""
    found = re.findall(rb"/(?:BaseFont|FontName)\s*/([^\s/<>\[\]()]+)", pdf)
    return {name.split(b"+")[-1].decode("latin-1") for name in found}


def japanese_font_problem(page, pdf, env=None):
    """None when the printed text uses a Japanese font of the page's list; otherwise why not."""
    families = page_families(page)
    wanted = postscript_names(families, env)
    used = pdf_fonts(pdf)
    if used & wanted:
        return None
    return ("the printed text uses the fonts %s, none of the page's Japanese fonts (%s; installed as %s)"
            % (sorted(used), ", ".join(families), sorted(wanted) or "none"))


def font_folder(family):
    """The folder holding the installed faces of `family`, or None."""
    listed = subprocess.run(["fc-list", ":family=" + family, "file"], capture_output=True, text=True, timeout=60)
    files = [line.split(":", 1)[0] for line in listed.stdout.splitlines() if line.strip()]
    return os.path.dirname(sorted(files)[0]) if files else None


class OnlyFonts:
    """An environment whose fontconfig sees only the fonts of these families
    (and nothing else): a machine with just those fonts installed."""

    def __init__(self, families):
        self.folder = tempfile.mkdtemp(prefix="score-dist-fonts-")
        self.folders = sorted({f for f in (font_folder(family) for family in families) if f})
        config = os.path.join(self.folder, "fonts.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n')
            for folder in self.folders:
                f.write("  <dir>%s</dir>\n" % folder)
            f.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % os.path.join(self.folder, "cache"))
        self.env = dict(os.environ, FONTCONFIG_FILE=config)

    def close(self):
        import shutil
        shutil.rmtree(self.folder, ignore_errors=True)
