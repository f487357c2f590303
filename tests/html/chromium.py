"""Headless Chromium for the chart page: found, started with a fresh profile
and no background traffic, and asked for the rendered DOM or a screenshot.
Every way it can fail raises Unavailable with the reason."""
import os
import shutil
import subprocess
import tempfile


class Unavailable(Exception):
    pass


# Running as root needs --no-sandbox; without the background-networking
# switches Chromium opens many connections that the sandboxed test machines refuse.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
         "--mute-audio", "--hide-scrollbars", "--force-device-scale-factor=1", "--enable-logging=stderr",
         "--v=0"]
TIMEOUT_SECONDS = 120


def find():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise Unavailable("no Chromium found (chromium, chromium-browser or google-chrome on PATH); "
                      "tools/install-deps.sh installs Debian's chromium")


def japanese_fonts():
    """The fonts fontconfig has for Japanese; Unavailable when there is none."""
    try:
        listed = subprocess.run(["fc-list", ":lang=ja", "family"], capture_output=True, text=True, timeout=60)
    except FileNotFoundError:
        raise Unavailable("fc-list is missing (fontconfig), so no Japanese font can be found")
    fonts = sorted(set(line.strip() for line in listed.stdout.splitlines() if line.strip()))
    if not fonts:
        raise Unavailable("no Japanese font is installed (fc-list :lang=ja finds none): every Japanese character "
                          "would render as an empty box; tools/install-deps.sh installs fonts-ipafont-gothic")
    return fonts


def run(page_path, extra, env=None):
    """Runs Chromium on the page; its standard output and standard error. `env`
    replaces the environment (a fontconfig of its own, for instance)."""
    browser = find()
    profile = tempfile.mkdtemp(prefix="score-dist-chromium-")
    try:
        args = [browser] + FLAGS + ["--user-data-dir=" + profile] + extra + ["file://" + os.path.abspath(page_path)]
        try:
            result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT_SECONDS, env=env)
        except subprocess.TimeoutExpired:
            raise Unavailable("Chromium did not finish within %d seconds" % TIMEOUT_SECONDS)
        except OSError as error:
            raise Unavailable("Chromium could not start: %s" % error)
        if result.returncode != 0:
            raise Unavailable("Chromium could not start (status %d): %s" % (result.returncode, result.stderr[-2000:]))
        return result.stdout, result.stderr
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def dump_dom(page_path, env=None):
    return run(page_path, ["--dump-dom"], env)


def screenshot(page_path, png_path, width, height):
    _, log = run(page_path, ["--window-size=%d,%d" % (width, height), "--screenshot=" + os.path.abspath(png_path)])
    if not os.path.exists(png_path):
        raise Unavailable("Chromium wrote no screenshot: " + log[-2000:])
    return log


def print_pdf(page_path, pdf_path, env=None):
    """Prints the page as Chromium prints it on paper (its own @page size), without header and footer."""
    if os.path.exists(pdf_path):
        os.remove(pdf_path)
    run(page_path, ["--no-pdf-header-footer", "--print-to-pdf=" + os.path.abspath(pdf_path)], env)
    if not os.path.exists(pdf_path):
        raise Unavailable("Chromium wrote no PDF")
    with open(pdf_path, "rb") as f:
        return f.read()
