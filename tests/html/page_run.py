"""Runs the built score-dist on the example classes with --html in a fresh
temporary folder and gives the page, for the checks of the chart page.

Besides the three example classes, two copies of the first one are named by
a file name full of markup characters and by bytes that are no UTF-8, so that
every check also sees what names from outside do to the page. More copies,
under long names, make a year of more classes; further options (grade bands,
a title) can be added to the command.
"""
import os
import shutil
import subprocess
import tempfile

CLASSES = ["score.csv", "score-1b.csv", "score-1c.csv"]
MARKUP_NAME = b'<b>x&y".csv'
UNDECODABLE_NAME = b"\x82\xa0.csv"
# The names as the page must show them, in the order of the command.
SHOWN_NAMES = CLASSES + ['<b>x&y".csv', "\ufffd\ufffd.csv"]
BLOCKS = 10
# A name too long for the overview's cells, numbered for each further copy.
LONG_NAME = "2026年度_1学期期末考査_数学I_第3学年_%d組_出席番号順.csv"


class PageRun:
    def __init__(self, program, examples, extra_names=True, options=(), classes=CLASSES, long_copies=0,
                 blocks=BLOCKS):
        self.folder = tempfile.mkdtemp(prefix="score-dist-page-")
        for name in classes:
            shutil.copy(os.path.join(examples, name), self.folder)
        args = [os.fsencode(os.path.abspath(program)), b"-b", str(blocks).encode(), b"--summary", b"year.txt",
                b"--html", b"year.html"] + [os.fsencode(o) if isinstance(o, str) else o for o in options]
        args += [n.encode() for n in classes]
        names = list(classes)
        copies = [(MARKUP_NAME, SHOWN_NAMES[3]), (UNDECODABLE_NAME, SHOWN_NAMES[4])] if extra_names else []
        copies += [((LONG_NAME % (i + 1)).encode(), LONG_NAME % (i + 1)) for i in range(long_copies)]
        for name, shown in copies:
            shutil.copy(os.path.join(examples, CLASSES[0]), os.path.join(os.fsencode(self.folder), name))
            args.append(name)
            names.append(shown)
        # A UTF-8 locale, so that the long names (and a title) read as UTF-8; C.UTF-8 is always there.
        result = subprocess.run(args, cwd=self.folder, capture_output=True, timeout=60,
                                env=dict(os.environ, LC_ALL="C.UTF-8" if long_copies or options else "C"))
        if result.returncode != 0:
            raise SystemExit("score-dist ended with status %d: %r" % (result.returncode, result.stderr))
        self.page_path = os.path.join(self.folder, "year.html")
        with open(self.page_path, "rb") as f:
            self.page_bytes = f.read()
        self.page = self.page_bytes.decode("utf-8")  # strict: any broken UTF-8 fails here
        self.names = names

    def expected_counts(self, name):
        """The head count of each block of a class, from its report's block table."""
        own = name.split(".", 1)[0] + ".tbl.txt"
        with open(os.path.join(self.folder, own), "rb") as f:
            lines = f.read().split(b"\r\n")
        counts = []
        for line in lines:
            cells = line.split(b"\t")
            if len(cells) >= 9 and cells[0].strip().endswith(b"]"):
                counts.append(int(cells[8]))
        return counts

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)
