"""The Windows build, run under Wine, writes the same workbook bytes as the
Linux build for the same run (tests/workbook/workbook_runs.py), with the
sheet names the run plans, and the same comparison table, reports, frequency
table files and per-student files beside it, each run in a folder named in
Japanese.

    check_wine_bytes.py SCORE_DIST WINE_RUN SCORE_DIST_EXE EXAMPLES_DIR
"""
import os
import sys
import tempfile

from workbook_files import sheet_names
from workbook_runs import VARIANTS, prepare, run


def written(folder):
    """{name relative to `folder`: bytes} of every file in it."""
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def main():
    linux, wine_run, windows = (os.path.abspath(name) for name in sys.argv[1:4])
    examples = sys.argv[4]
    failures = []
    # Wine reads the arguments and the names of the files in the locale's encoding.
    os.environ.pop("LC_ALL", None)
    os.environ["LANG"] = "C.UTF-8"
    with tempfile.TemporaryDirectory() as folder:
        for variant in VARIANTS:
            files = {}
            for system, runner, program in (("linux", (), linux), ("windows", (wine_run,), windows)):
                # Relative names only, which both systems spell alike, and only
                # names that Windows can have; in a folder named in Japanese,
                # where the workbook's library must open its files by name.
                run_folder = os.path.join(folder, "成績 " + variant + "-" + system)
                os.mkdir(run_folder)
                planned = prepare(variant, examples, run_folder, windows=True)
                done = run(program, run_folder, planned.args, runner)
                if done.returncode != 0:
                    failures.append("%s: the %s build ended with status %d: %s"
                                    % (variant, system, done.returncode, done.stderr.decode("cp932", "replace")))
                files[system] = written(run_folder)
            linux_files, windows_files = files["linux"], files["windows"]
            if sorted(linux_files) != sorted(windows_files):
                failures.append("%s: the Linux build left %s, the Windows build %s"
                                % (variant, sorted(linux_files), sorted(windows_files)))
            if "year.xlsx" not in linux_files:
                failures.append("%s: no workbook" % variant)
            else:
                names = sheet_names(os.path.join(folder, "成績 " + variant + "-linux", "year.xlsx"))
                if names != planned.sheet_names:
                    failures.append("%s: sheets %r, not %r" % (variant, names, planned.sheet_names))
            for name in sorted(set(linux_files) & set(windows_files)):
                if linux_files[name] != windows_files[name]:
                    failures.append("%s: the two builds wrote different bytes in %s" % (variant, name))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
