#!/usr/bin/env python3
"""How fast the results site's search box answers in Debian's chromium
(headless, driven by tests/site/cdp.py): the first keystroke on a freshly
opened front page, which loads search-index.js, and each keystroke after it.
The time is the page's own (window.movrekLastSearch.ms): from the input
event's time stamp to the list of hits drawn.

    bench/site_search_bench.py --site SITE [--runs 5] [--text たかはし]"""

import argparse
import json
import os
import statistics
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "site"))
import cdp  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--text", default="たかはし")
    args = ap.parse_args()
    if not cdp.find_chromium():
        print("chromium is not installed: no browser figures")
        return 0
    index = os.path.join(os.path.realpath(args.site), "index.html")
    size = os.path.getsize(os.path.join(args.site, "search-index.js"))
    parts = os.listdir(os.path.join(args.site, "search"))
    size += sum(os.path.getsize(os.path.join(args.site, "search", p)) for p in parts)
    first, later = [], []
    b = cdp.Browser()
    try:
        b.call("Page.enable")
        for _ in range(args.runs):
            # A new page each run: the index is loaded again (from the disk
            # cache of the file system, as a reader's second visit).
            b.loading(lambda: b.call("Page.navigate", url="file://" + urllib.parse.quote(index)))
            b.evaluate("document.getElementById('q').focus()")
            for i, ch in enumerate(args.text):
                b.call("Input.insertText", text=ch)
                want = json.dumps(args.text[: i + 1])
                ms = b.evaluate(
                    "new Promise(ok => { (function poll() { const s = window.movrekLastSearch;"
                    f" if (s && s.query === {want}) ok(s.ms); else setTimeout(poll, 1); }})(); }})",
                    await_promise=True)
                (first if i == 0 else later).append(ms)
    finally:
        b.quit()
    print(f"search index {size / 1e6:.1f} MB in {len(parts) + 1} files; typed {args.text!r}, {args.runs} runs")
    print(f"| first keystroke (loads the index) | median {statistics.median(first):.1f} ms | worst {max(first):.1f} ms | aim 100 ms |")
    print(f"| each later keystroke              | median {statistics.median(later):.1f} ms | worst {max(later):.1f} ms | aim 30 ms |")
    return 0 if max(first) < 100 and max(later) < 30 else 1


if __name__ == "__main__":
    sys.exit(main())
