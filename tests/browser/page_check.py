#!/usr/bin/env python3
"""The HTML pages as a browser shows them: headless Chromium runs each
page's script, and the DOM it leaves and a screenshot are checked.

A peak list and a lab profile with K-alpha-2 each get a page; a series of
both gets its index page. Each page must hold its sections with their rows,
its answer must be the screen's RESULT line, its first plot must not be one
colour, and no page may refer to anything outside itself.

usage: page_check.py KORVA90 EXAMPLES
Exits 77 (skipped) when no chromium is on the PATH (or in $KORVA_CHROMIUM).
"""

import concurrent.futures
import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WINDOW = (1280, 1400)


def chromium():
    given = os.environ.get("KORVA_CHROMIUM")
    if given:
        return given
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


def browser(binary, profile, *args):
    flags = [binary, "--headless", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + profile, "--window-size=%d,%d" % WINDOW]
    # Chromium will not start as root with its sandbox; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    run = subprocess.run(flags + list(args), capture_output=True, timeout=60)
    return run.stdout.decode("utf-8", "replace")


class Dom(html.parser.HTMLParser):
    """The elements of a page with their attributes, parents and text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.stack = []

    def handle_starttag(self, tag, attrs):
        e = {"tag": tag, "attrs": dict(attrs), "text": "", "parents": list(self.stack)}
        self.elements.append(e)
        if tag not in ("meta", "link", "br", "img", "input", "col"):
            self.stack.append(e)

    def handle_endtag(self, tag):
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i]["tag"] == tag:
                del self.stack[i:]
                return

    def handle_data(self, data):
        for e in self.stack:
            e["text"] += data

    def find(self, tag, inside=None, cls=None):
        out = []
        for e in self.elements:
            if e["tag"] != tag:
                continue
            if cls is not None and cls not in e["attrs"].get("class", "").split():
                continue
            if inside is not None and inside not in e["parents"]:
                continue
            out.append(e)
        return out

    def by_id(self, ident):
        for e in self.elements:
            if e["attrs"].get("id") == ident:
                return e
        return None


def png_pixels(data):
    """Width, height and rows of RGBA tuples of an 8-bit RGB(A) PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and kind in (2, 6) and interlace == 0, "unexpected PNG kind"
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def colours_in(png, box):
    width, height, channels, rows = png_pixels(png)
    x, y, w, h = box
    seen = set()
    for row in range(max(0, y), min(height, y + h), 3):
        line = rows[row]
        for col in range(max(0, x), min(width, x + w), 3):
            seen.add(line[col * channels:col * channels + 3])
    return len(seen)


def outside_references(text, own_pages):
    """What a page refers to outside itself: every URL, every src, every
    link that is neither an anchor nor one of the series' own pages."""
    found = re.findall(r"(?i)https?:|\bsrc\s*=|@import|url\(", text)
    for link in re.findall(r'(?i)href\s*=\s*"([^"]*)"', text):
        if not link.startswith("#") and link not in own_pages:
            found.append(link)
    return found


FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED: " + what)


def lab_scan(path):
    """A copper scan of a cubic cell (a = 4.0 A, primitive) with each line a
    K-alpha-1/K-alpha-2 doublet over a background, 20 to 100 degrees."""
    import math
    a, waves = 4.0, ((1.540598, 1.0), (1.544426, 0.5))
    lines = []
    for h in range(0, 6):
        for k in range(0, h + 1):
            for l in range(0, k + 1):
                if h == k == l == 0:
                    continue
                d = a / math.sqrt(h * h + k * k + l * l)
                for wave, share in waves:
                    s = wave / (2 * d)
                    if s < 1:
                        lines.append((2 * math.degrees(math.asin(s)), share * 1000.0 / (h + k + l)))
    with open(path, "w") as out:
        out.write("# 2theta counts\n")
        for i in range(4001):
            t = 20.0 + i * 0.02
            y = 50.0 + sum(top / (1 + ((t - c) / 0.04) ** 2) for c, top in lines if abs(t - c) < 2)
            out.write("%.3f %.1f\n" % (t, y))


def run_program(program, args, cwd):
    r = subprocess.run([program] + args, capture_output=True, cwd=cwd, timeout=120)
    screen = r.stdout.decode("utf-8", "replace")
    check(r.returncode == 0, "%s exits 0 (%s)" % (args, r.stderr.decode("utf-8", "replace")))
    return screen


def result_line(screen):
    for line in screen.splitlines():
        if line.startswith(" RESULT: "):
            return line[1:]
    return None


def check_pattern_page(name, page, dom_text, png, screen_result):
    text = open(page, encoding="utf-8").read()
    check(outside_references(text, set()) == [], name + ": refers to nothing outside itself: %s"
          % outside_references(text, set())[:5])
    dom = Dom()
    dom.feed(dom_text)
    body = dom.find("body")
    check(body and body[0]["attrs"].get("data-ready") == "1", name + ": the script ran to its end")
    sections = {s: dom.by_id(s) for s in ("answer", "plot", "candidates", "peaks", "hints")}
    for s, e in sections.items():
        check(e is not None and e["tag"] == "section", name + ": has the section #" + s)
    if None in sections.values():
        return
    screen = dom.find("p", sections["answer"], "screen")
    check(len(screen) == 1 and screen[0]["text"] == screen_result,
          name + ": #answer is the screen's line %r (page: %r)"
          % (screen_result, screen[0]["text"] if screen else None))
    check(len(dom.find("tr", sections["answer"])) >= 4, name + ": #answer has its facts")
    check(len(dom.find("canvas", sections["plot"])) >= 2, name + ": #plot has its charts")
    rows = dom.find("tr", sections["candidates"])
    check(len(rows) >= 2, name + ": #candidates has a row per cell")
    check(any("answer" in r["attrs"].get("class", "") for r in rows),
          name + ": #candidates marks the answer")
    lines = [r for r in dom.find("tr", sections["peaks"]) if r["parents"][-1]["tag"] == "tbody"]
    check(len(lines) >= 5, name + ": #peaks has a row per observed line")
    check(sections["hints"]["text"].strip() != "", name + ": #hints says what it has")
    box = body[0]["attrs"].get("data-plot-box", "")
    check(re.fullmatch(r"-?\d+,-?\d+,\d+,\d+", box) is not None, name + ": the plot's place is told")
    if box:
        x, y, w, h = (int(v) for v in box.split(","))
        check(y + h <= WINDOW[1], name + ": the plot lies in the screenshot")
        check(colours_in(png, (x, y, w, h)) >= 3, name + ": the plot in the screenshot is not one colour")
    return int(body[0]["attrs"].get("data-drawn-ms", "0"))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, examples = (os.path.abspath(a) for a in sys.argv[1:])
    binary = chromium()
    if binary is None:
        print("no chromium on the PATH: the page tests are skipped")
        return 77
    work = tempfile.mkdtemp(prefix="korva_pages_")
    try:
        shutil.copy(os.path.join(examples, "y2o3_peaks.csv"), os.path.join(work, "index.csv"))
        lab_scan(os.path.join(work, "lab_scan.xy"))
        pages = {
            "peak list": ("y2o3.html", ["index", "index.csv", "--wave", "1.54056", "-o", "y", "--html", "y2o3.html"]),
            "lab profile": ("profile.html", ["index", "lab_scan.xy", "--anode", "Cu", "-o", "p", "--html", "profile.html"]),
        }
        results = {}
        for name, (page, args) in pages.items():
            results[name] = result_line(run_program(program, args, work))
            check(results[name] is not None, name + ": the screen has a RESULT line")
        run_program(program, ["index", "index.csv", "lab_scan.xy", "--anode", "Cu", "-o", "series/",
                              "--html", "pages/", "--summary", "s.csv"], work)
        jobs = []
        for name, (page, _) in pages.items():
            url = "file://" + os.path.join(work, page)
            jobs.append((name, "dom", url, []))
            jobs.append((name, "png", url, ["--screenshot=" + os.path.join(work, page + ".png")]))
        jobs.append(("index", "dom", "file://" + os.path.join(work, "pages", "index.html"), []))
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            done = {}
            futures = {}
            for i, (name, kind, url, extra) in enumerate(jobs):
                profile = os.path.join(work, "profile%d" % i)
                args = extra + ([url] if extra else ["--dump-dom", url])
                futures[(name, kind)] = pool.submit(browser, binary, profile, *args)
            for key, f in futures.items():
                done[key] = f.result()

        for name, (page, _) in pages.items():
            png = open(os.path.join(work, page + ".png"), "rb").read()
            ms = check_pattern_page(name, os.path.join(work, page), done[(name, "dom")], png,
                                    results[name])
            print("%s: drawn %s ms after the page's start" % (name, ms))

        # The series' index: a row per summary row, each file linking its page.
        folder = os.path.join(work, "pages")
        own = set(os.listdir(folder))
        check({"index.html", "index_csv.html", "lab_scan.html"} <= own,
              "the series wrote index.html, index_csv.html and lab_scan.html: %s" % sorted(own))
        for f in own:
            text = open(os.path.join(folder, f), encoding="utf-8").read()
            check(outside_references(text, own) == [], f + ": refers to nothing outside the series' pages")
        dom = Dom()
        dom.feed(done[("index", "dom")])
        table = dom.by_id("summary")
        check(table is not None, "index: has the summary table")
        if table is not None:
            heads = dom.find("th", table)
            check(len(heads) > 5 and all("sortable" in h["attrs"].get("class", "") for h in heads),
                  "index: every column sorts")
            rows = [r for r in dom.find("tr", table) if r["parents"][-1]["tag"] == "tbody"]
            summary_rows = len(open(os.path.join(work, "s.csv"), encoding="utf-8").read().splitlines()) - 1
            check(len(rows) == summary_rows, "index: a row per summary row (%d, %d)" % (len(rows), summary_rows))
            links = {a["attrs"].get("href") for a in dom.find("a", table)}
            check(links == own - {"index.html"}, "index: links every page: %s" % sorted(links))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (1 if not FAILURES else 0, 1 if FAILURES else 0))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
