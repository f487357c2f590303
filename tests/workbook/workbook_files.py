"""What the workbook tests share: writing a sample workbook with the content
it was given, and what a cell of that content must be in the sheet."""
import json
import math
import os
import re
import subprocess
import xml.etree.ElementTree as ET
import zipfile

C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"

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


def parse_reference(formula):
    sheet, cells = formula.rsplit("!", 1)
    if sheet.startswith("'") and sheet.endswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    return sheet, cells


def read_charts(path):
    """Each chart part of the workbook: its series' ranges (sheet, cells), its
    kind, gap, titles and category order."""
    charts = []
    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            if re.fullmatch(r"xl/charts/chart\d+\.xml", name):
                root = ET.fromstring(package.read(name))
                series = []
                for ser in root.iter(C + "ser"):
                    cat = ser.find(C + "cat//" + C + "f")
                    val = ser.find(C + "val//" + C + "f")
                    series.append({
                        "cat": parse_reference(cat.text) if cat is not None else None,
                        "val": parse_reference(val.text) if val is not None else None,
                        "labels": ser.find(C + "dLbls/" + C + "showVal") is not None,
                    })
                bar = root.find(".//" + C + "barChart")
                orientation = root.find(".//" + C + "catAx/" + C + "scaling/" + C + "orientation")
                titles = ["".join(t.text or "" for t in title.iter(A + "t")) for title in root.iter(C + "title")]
                charts.append({
                    "part": name,
                    "series": series,
                    "direction": bar.find(C + "barDir").get("val") if bar is not None else None,
                    "grouping": bar.find(C + "grouping").get("val") if bar is not None else None,
                    "gap": bar.find(C + "gapWidth").get("val") if bar is not None and bar.find(C + "gapWidth") is not None else None,
                    "titles": titles,
                    "category_order": orientation.get("val") if orientation is not None else None,
                })
    return charts
