"""Where Chromium lays out the chart page's labels, lines and name cells.

A copy of the page gets a small script that measures, in each chart, the box
of every label (head counts, the mean's label, the cuts' labels) and of every
line (widened by its stroke), and in the overview each file-name cell; the
measures come back in the DOM Chromium dumps. The page itself holds no script.
"""
import html
import json
import os
import re

import chromium

PROBE = """<script>
(function () {
  function box(e, half) {
    var b = e.getBBox();
    return [b.x - half, b.y - half, b.x + b.width + half, b.y + b.height + half];
  }
  var result = {charts: [], names: []};
  document.querySelectorAll("svg.blocks").forEach(function (svg) {
    var chart = {name: svg.closest("section").querySelector("h2").textContent, labels: [], lines: []};
    svg.querySelectorAll("text.count, text.mean-label, text.cut-label").forEach(function (t) {
      chart.labels.push({text: t.textContent, kind: t.getAttribute("class"), box: box(t, 0)});
    });
    svg.querySelectorAll("line").forEach(function (l) {
      var half = (parseFloat(getComputedStyle(l).strokeWidth) || 0) / 2;
      chart.lines.push({kind: l.getAttribute("class"), box: box(l, half)});
    });
    result.charts.push(chart);
  });
  document.querySelectorAll("td.name div").forEach(function (d) {
    result.names.push({text: d.textContent, tooltip: d.title, height: d.getBoundingClientRect().height,
                       font: parseFloat(getComputedStyle(d).fontSize), shortened: d.scrollWidth > d.clientWidth});
  });
  var out = document.createElement("pre");
  out.id = "geometry";
  out.textContent = JSON.stringify(result);
  document.body.appendChild(out);
})();
</script>
"""


def measure(page_path, env=None):
    """The measures of the page at `page_path`, from a copy beside it."""
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    probe_path = page_path + ".probe.html"
    with open(probe_path, "w", encoding="utf-8") as f:
        f.write(page.replace("</body>", PROBE + "</body>"))
    try:
        dom, _ = chromium.dump_dom(probe_path, env)
    finally:
        os.remove(probe_path)
    found = re.search(r'<pre id="geometry">(.*?)</pre>', dom, re.S)
    if not found:
        raise chromium.Unavailable("the measuring script left no result: %r" % dom[-500:])
    return json.loads(html.unescape(found.group(1)))


def meets(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def crossed_labels(measures):
    """Each label a line's box meets: (class name, label text, label kind, line kind)."""
    crossed = []
    for chart in measures["charts"]:
        for label in chart["labels"]:
            for line in chart["lines"]:
                if meets(label["box"], line["box"]):
                    crossed.append((chart["name"], label["text"], label["kind"], line["kind"]))
    return crossed
