"""What the workbook tests share: writing a sample workbook with the content
it was given, and what a cell of that content must be in the sheet."""
import json
import math
import os
import re
import subprocess

NUMBER = re.compile(r"-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")


def write_sample(program, variant, examples, folder, tag=""):
    """Runs the sample program; (workbook path, content as JSON)."""
    path = os.path.join(folder, "%s%s.xlsx" % (variant, tag))
    content = os.path.join(folder, "%s%s.json" % (variant, tag))
    subprocess.run([program, variant, examples, path, content], check=True)
    with open(content, encoding="utf-8") as f:
        return path, json.load(f)


def cell_expectation(cell):
    """("number", value, format), ("blank", None, None) or ("text", text, None):
    a number as its digits say, shown with as many digits after the point."""
    text = cell["text"]
    if cell["number"] and NUMBER.fullmatch(text) and math.isfinite(float(text)):
        if "e" in text.lower():
            number_format = "General"
        elif "." in text:
            number_format = "0." + "0" * len(text.split(".")[1])
        else:
            number_format = "0"
        return "number", float(text), number_format
    if text == "":
        return "blank", None, None
    return "text", text, None
