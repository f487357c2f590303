"""The Windows build, run under Wine, writes the same workbook bytes as the
Linux build for the same content.

    check_wine_bytes.py WORKBOOK_SAMPLE WINE_RUN WORKBOOK_SAMPLE_EXE EXAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

VARIANTS = ("classes", "bands", "names")


def main():
    linux, wine_run, windows, examples = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # Relative names only, which both systems spell alike.
        shutil.copytree(examples, os.path.join(folder, "examples"))
        for variant in VARIANTS:
            subprocess.run([linux, variant, "examples", variant + "-linux.xlsx", variant + "-linux.json"],
                           cwd=folder, check=True)
            subprocess.run([wine_run, windows, variant, "examples", variant + "-windows.xlsx", variant + "-windows.json"],
                           cwd=folder, check=True, stdin=subprocess.DEVNULL)
            for kind in ("xlsx", "json"):
                with open(os.path.join(folder, "%s-linux.%s" % (variant, kind)), "rb") as a, \
                        open(os.path.join(folder, "%s-windows.%s" % (variant, kind)), "rb") as b:
                    if a.read() != b.read():
                        failures.append("%s: the two builds wrote different %s bytes" % (variant, kind))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
