#!/usr/bin/env python3
"""The results site in a real browser: Debian's chromium, headless, driven
through its remote-debugging protocol by our own client (cdp.py).

Builds the site of the sample database with movrek-cli export-site, opens its
front page from file://, types into the search box (hiragana for a katakana
name, half-width for full-width), follows a fighter to an event and on to the
opponent, checks that no page loads anything from outside the site's folder
and that the console shows no error, checks that the page's script brings
typed texts into the same search form as the C++ side (site_forms), and
saves pictures of the front page, a fighter, an event, a phone-width page and
a print preview (a PDF made by the browser) into the screenshots folder.

Exits 77 (skipped) only when chromium is not installed, and says so."""

import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

# Typed texts whose search form the script must make as the C++ side does.
TYPED = ["タルサ", "ｶﾞﾄﾞｰ", "ｶﾟ", "ガ", "ＴＡＲＳＡ１", "tarsa", "ァッヶ", "ヽヾゝゞ", "〜", "−", "～", "Ⅱ世",
         "カール・ルイス", "ｶｰﾙ", "ＺＥＲＯ", "Jr.", "é", "ﾎﾟﾎﾟ", "ヴァ", "㈱", "①", "ﾞ", "゛", "  山田  ",
         "ß", "İ", "ǅ", "ｰ", "ー", "—", "―", "‖", "¢", "￢"]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, **kw)
    if r.returncode != 0:
        raise Failure(f"{args}: exit {r.returncode}\n{r.stdout.decode(errors='replace')}{r.stderr.decode(errors='replace')}")
    return r


class Session:
    def __init__(self, browser, site):
        self.b = browser
        self.site = os.path.realpath(site)
        self.requests = []
        self.errors = []

    def url(self, path):
        return "file://" + urllib.parse.quote(os.path.join(self.site, path))

    def take_events(self):
        """What the browser said since the last look: requests, errors."""
        kept = []
        for e in self.b.events:
            m, p = e.get("method"), e.get("params", {})
            if m == "Network.requestWillBeSent":
                self.requests.append(p["request"]["url"])
            elif m == "Runtime.exceptionThrown":
                self.errors.append("exception: " + json.dumps(p["exceptionDetails"], ensure_ascii=False))
            elif m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "warning", "assert"):
                self.errors.append("console: " + json.dumps(p.get("args"), ensure_ascii=False))
            elif m == "Log.entryAdded" and p["entry"].get("level") in ("error", "warning"):
                self.errors.append("log: " + p["entry"].get("text", ""))
            else:
                kept.append(e)
        self.b.events = kept

    def clean(self, where):
        self.b.evaluate("1")  # let the events in
        self.take_events()
        check(not self.errors, f"{where}: the console shows {self.errors}")
        outside = [u for u in self.requests if not urllib.parse.unquote(u).startswith("file://" + self.site + "/")]
        check(not outside, f"{where}: loaded from outside the site's folder: {outside}")

    def open(self, path):
        self.b.loading(lambda: self.b.call("Page.navigate", url=self.url(path)))
        self.clean(path)

    def here(self):
        return urllib.parse.unquote(self.b.evaluate("location.href"))

    def type_into_search(self, text):
        """Types the text a character at a time and waits for the answer."""
        self.b.evaluate("document.getElementById('q').focus(); document.getElementById('q').value = ''")
        for ch in text:
            self.b.call("Input.insertText", text=ch)
        want = json.dumps(text)
        self.b.evaluate(
            "new Promise((ok, no) => { const t0 = Date.now(); (function poll() {"
            f" const h = document.getElementById('hits'); if (h.dataset.query === {want}) ok(true);"
            " else if (Date.now() - t0 > 10000) no(new Error('no answer: ' + h.textContent)); else setTimeout(poll, 10);"
            " })(); })", await_promise=True)
        return self.b.evaluate("Array.from(document.querySelectorAll('#hits a')).map(a => a.getAttribute('href'))")

    def click(self, selector):
        sel = json.dumps(selector)
        self.b.loading(lambda: self.b.evaluate(f"document.querySelector({sel}).click()"))
        self.clean(selector)

    def screenshot(self, path, full=True):
        params = {"format": "png"}
        if full:
            metrics = self.b.call("Page.getLayoutMetrics")
            size = metrics.get("cssContentSize") or metrics["contentSize"]
            params["clip"] = {"x": 0, "y": 0, "width": size["width"], "height": min(size["height"], 4000), "scale": 1}
            params["captureBeyondViewport"] = True
        data = self.b.call("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def finds(hits, page):
    return any(h.endswith("/" + page) for h in hits)


def browse(s, shots):
    b = s.b
    s.open("index.html")
    check(b.evaluate("document.documentElement.lang") == "ja", "the front page is not lang=ja")
    check(b.evaluate("document.characterSet") == "UTF-8", "the front page is not UTF-8")

    # Hiragana for a katakana name, half-width kana and letters for full-width ones.
    hits = s.type_into_search("かーる")
    check(finds(hits, "fighters/1.html"), f"かーる does not find カール・ルイス: {hits}")
    hits = s.type_into_search("ｺﾞｰｽﾄ")
    check(finds(hits, "fighters/15.html"), f"ｺﾞｰｽﾄ does not find ゴーストＺＥＲＯ: {hits}")
    hits = s.type_into_search("zero")
    check(finds(hits, "fighters/15.html"), f"zero does not find ゴーストＺＥＲＯ: {hits}")
    hits = s.type_into_search("こーすと")
    check(not finds(hits, "fighters/15.html"), f"こーすと finds ゴースト, whose voicing mark counts: {hits}")
    s.type_into_search("かーる")
    s.screenshot(os.path.join(shots, "site-search.png"), full=False)

    # The JavaScript's search form against the C++ side's.
    forms = b.evaluate("JSON.stringify(%s.map(t => window.movrekForm(t)))" % json.dumps(TYPED, ensure_ascii=False))
    expected = json.loads(s.expected_forms)
    got = json.loads(forms)
    wrong = [(t, g, e) for t, g, e in zip(TYPED, got, expected) if g != e]
    check(not wrong, "the script's search form differs from the C++ one: "
          + "; ".join(f"{t!r}: js {g!r} c++ {e!r}" for t, g, e in wrong))

    # A fighter, one of his events, the opponent there.
    s.click("#hits a[href$='fighters/1.html']")
    check(s.here().endswith("/fighters/1.html"), f"not on the fighter's page: {s.here()}")
    s.screenshot(os.path.join(shots, "site-fighter.png"))
    first = b.evaluate("document.querySelector('table.record a[href^=\"../events/\"]').getAttribute('href')")
    s.click("table.record a[href^='../events/']")
    check(s.here().endswith(first[2:]), f"not on {first}: {s.here()}")
    anchor = first.split("#")[1]
    check(b.evaluate(f"!!document.getElementById('{anchor}')"), f"the event has no match {anchor}")
    opponent = b.evaluate(f"Array.from(document.querySelectorAll('#{anchor} a')).map(a => a.getAttribute('href'))"
                          ".find(h => h !== '../fighters/1.html')")
    check(opponent, "the match names no opponent")
    s.screenshot(os.path.join(shots, "site-event.png"))
    s.click(f"#{anchor} a[href='{opponent}']")
    check(s.here().endswith(opponent[2:]), f"not on the opponent's page {opponent}: {s.here()}")
    check(b.evaluate("!!document.querySelector('#h1')"), "the opponent's page has no head-to-head with fighter 1")

    # Back to the front page for its picture.
    s.open("index.html")
    s.screenshot(os.path.join(shots, "site-front.png"))

    # A phone: an event's results reflow into one column.
    b.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=2, mobile=True)
    s.open("events/26.html")
    row = b.evaluate("getComputedStyle(document.querySelector('table.results tbody tr')).display")
    check(row == "flex", f"a results row on a phone is {row}, not reflowed")
    check(b.evaluate("document.documentElement.scrollWidth <= 390"), "the phone page is wider than the phone")
    s.screenshot(os.path.join(shots, "site-phone.png"), full=False)
    b.call("Emulation.clearDeviceMetricsOverride")

    # Print: a fighter's record on A4, without the header and the search box.
    s.open("fighters/1.html")
    b.call("Emulation.setEmulatedMedia", media="print")
    check(b.evaluate("getComputedStyle(document.querySelector('header.top')).display") == "none",
          "the header is printed")
    b.call("Emulation.setEmulatedMedia", media="")
    pdf = b.call("Page.printToPDF", paperWidth=8.27, paperHeight=11.69, printBackground=True,
                 preferCSSPageSize=True)["data"]
    pdf_path = os.path.join(shots, "site-print.pdf")
    with open(pdf_path, "wb") as f:
        f.write(base64.b64decode(pdf))
    if shutil.which("pdftoppm"):
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf_path,
                        os.path.join(shots, "site-print")], check=True)
    s.clean("print")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--cli", required=True)
    ap.add_argument("--forms", required=True, help="site_forms: the C++ search form of each line")
    ap.add_argument("--sample", required=True)
    ap.add_argument("--screenshots", required=True)
    args = ap.parse_args()
    if not cdp.find_chromium():
        print("SKIPPED: chromium is not installed, so the site was not tried in a browser. "
              "Install it with `apt-get install chromium` (scripts/install-deps.sh does).")
        return cdp.SKIP
    os.makedirs(args.screenshots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="movrek-site-test-")
    browser = None
    try:
        data = os.path.join(work, "data")
        os.mkdir(data)
        for name in ("RKT.TXT", "SKT.TXT", "TKT.TXT", "MKT.TXT"):
            shutil.copy(os.path.join(args.sample, name), data)
        run([args.cli, "--data", data, "import"])
        site = os.path.join(work, "site")
        run([args.cli, "--data", data, "export-site", site])
        forms = run([args.forms], input="\n".join(TYPED).encode()).stdout.decode()
        browser = cdp.Browser()
        s = Session(browser, site)
        s.expected_forms = forms
        for domain in ("Page", "Runtime", "Log", "Network"):
            browser.call(domain + ".enable")
        browse(s, args.screenshots)
        print(f"passed: searched, browsed fighter → event → opponent, {len(s.requests)} requests all inside the site, "
              f"no console error; pictures in {args.screenshots}")
        return 0
    except Failure as e:
        print("FAILED:", e)
        return 1
    finally:
        if browser:
            browser.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
