// Movrek results site: the search box of every page. Plain JavaScript, no
// library. The index (search-index.js) is loaded when the box is first used;
// it holds every name already in the search form, and what is typed is
// brought into the same form here: the substitutes of code page 932, NFKD,
// lower case, katakana as hiragana, small kana as full-size ones.
(function () {
  "use strict";
  var script = document.currentScript;
  var base = script ? script.src.replace(/site\.js(?:[?#].*)?$/, "") : "";
  var input = document.getElementById("q");
  var box = document.getElementById("hits");
  if (!input || !box) {
    return;
  }
  var SHOWN = 20;      // hits listed of each kind
  var COUNTED = 1000;  // hits counted of each kind, at most
  var SMALL = { "ぁ": "あ", "ぃ": "い", "ぅ": "う", "ぇ": "え", "ぉ": "お", "っ": "つ", "ゃ": "や",
                "ゅ": "ゆ", "ょ": "よ", "ゎ": "わ", "ゕ": "か", "ゖ": "け" };
  var MARK = /^\p{M}/u;
  var index = null;
  var loading = false;
  var pendingSince = null;
  var subs = {};

  function lines(text) {
    var starts = [0];
    for (var at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) {
      starts.push(at + 1);
    }
    starts.push(text.length + 1);
    return Int32Array.from(starts);
  }

  // search-index.js says which parts there are; they are loaded side by
  // side and the search waits for all of them. A part: record from + i has
  // line i of `name`, and its keys (one name each) are lines per × i ..
  // per × i + per - 1 of `key`.
  var parts = { fighters: [], events: [] };
  var waitingFor = 0;

  window.movrekSearch = function (data) {
    var s = data.sub || "";
    for (var i = 0; i + 1 < s.length; i += 2) {
      subs[s.charAt(i)] = s.charAt(i + 1);
    }
    waitingFor = data.parts.length;
    if (waitingFor === 0) {
      ready();
    }
    data.parts.forEach(function (path) { addScript(path); });
  };

  window.movrekSearchPart = function (part) {
    part.keyAt = null;
    part.nameAt = null;
    parts[part.kind].push(part);
    if (--waitingFor === 0) {
      ready();
    }
  };

  function ready() {
    ["fighters", "events"].forEach(function (k) {
      parts[k].sort(function (a, b) { return a.from - b.from; });
    });
    index = { fighters: { parts: parts.fighters, folder: "fighters/" }, events: { parts: parts.events, folder: "events/" } };
    loading = false;
    if (pendingSince !== null) {
      run(pendingSince);
    }
  }

  // What is typed, in the search form of the index.
  function form(text) {
    var t = "";
    for (var i = 0; i < text.length; ++i) {
      var c = text.charAt(i);
      t += Object.prototype.hasOwnProperty.call(subs, c) ? subs[c] : c;
    }
    t = t.normalize("NFKD").toLowerCase();
    t = t.replace(/[\u30a1-\u30f6\u30fd\u30fe]/g, function (c) {
      return String.fromCharCode(c.charCodeAt(0) - 0x60);
    });
    t = t.replace(/[ぁぃぅぇぉっゃゅょゎゕゖ]/g, function (c) { return SMALL[c]; });
    // A line end would reach from one key into the next (a search box holds
    // none, but a pasted text might).
    return t.replace(/\n/g, " ");
  }
  window.movrekForm = form;

  // The line of the key text that position `at` lies in.
  function lineOf(starts, at) {
    var lo = 0;
    var hi = starts.length - 1;
    while (hi - lo > 1) {
      var mid = (lo + hi) >> 1;
      if (starts[mid] <= at) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

  // The records of a list with a key that holds q, the first SHOWN of
  // them (as [part, line]), and how many (up to COUNTED). A hit that ends
  // just before a combining mark is none: か is not found in が, which is か
  // and the voicing mark.
  function find(list, q) {
    var hits = [];
    var count = 0;
    for (var p = 0; p < list.parts.length && count < COUNTED; ++p) {
      var part = list.parts[p];
      if (!part.keyAt) {
        part.keyAt = lines(part.key);
      }
      var key = part.key;
      var pos = 0;
      for (;;) {
        var at = key.indexOf(q, pos);
        if (at < 0) {
          break;
        }
        var end = at + q.length;
        if (end < key.length && MARK.test(String.fromCodePoint(key.codePointAt(end)))) {
          pos = at + 1;
          continue;
        }
        var line = Math.floor(lineOf(part.keyAt, at) / part.per);
        if (hits.length < SHOWN) {
          hits.push([part, line]);
        }
        if (++count >= COUNTED) {
          break;
        }
        // On at the record's next one: each is counted once.
        var next = (line + 1) * part.per;
        if (next >= part.keyAt.length - 1) {
          break;
        }
        pos = part.keyAt[next];
      }
    }
    return { hits: hits, count: count };
  }

  function nameOf(part, line) {
    if (!part.nameAt) {
      part.nameAt = lines(part.name);
    }
    return part.name.substring(part.nameAt[line], part.nameAt[line + 1] - 1);
  }

  function countText(n, unit) {
    return (n >= COUNTED ? COUNTED + " " + unit + "以上" : n + " " + unit);
  }

  function render(q, found) {
    box.textContent = "";
    var p = document.createElement("p");
    p.className = "count";
    p.textContent = "選手 " + countText(found.fighters.count, "人") + "・大会 " + countText(found.events.count, "大会");
    box.appendChild(p);
    var ul = document.createElement("ul");
    [["fighters", "選手"], ["events", "大会"]].forEach(function (kind) {
      var list = index[kind[0]];
      found[kind[0]].hits.forEach(function (hit) {
        var li = document.createElement("li");
        var a = document.createElement("a");
        a.href = base + list.folder + (hit[0].from + hit[1]) + ".html";
        a.textContent = nameOf(hit[0], hit[1]);
        var span = document.createElement("span");
        span.textContent = kind[1];
        li.appendChild(a);
        li.appendChild(span);
        ul.appendChild(li);
      });
    });
    box.appendChild(ul);
    box.hidden = false;
    box.dataset.query = q;
  }

  function addScript(path) {
    var s = document.createElement("script");
    s.src = base + path;
    s.onerror = function () {
      loading = false;
      box.textContent = "検索の索引（" + path + "）を読めませんでした。";
      box.hidden = false;
    };
    document.head.appendChild(s);
  }

  function load() {
    if (index || loading) {
      return;
    }
    loading = true;
    addScript("search-index.js");
  }

  // Searches for what the box holds; `since` is when it was typed, for the
  // time it took (window.movrekLastSearch).
  function run(since) {
    var q = form(input.value.trim());
    if (q === "") {
      box.hidden = true;
      box.textContent = "";
      pendingSince = null;
      return;
    }
    if (!index) {
      if (pendingSince === null) {
        pendingSince = since;
      }
      load();
      return;
    }
    pendingSince = null;
    var found = { fighters: find(index.fighters, q), events: find(index.events, q) };
    render(input.value, found);
    window.movrekLastSearch = { query: input.value, ms: performance.now() - since,
                                fighters: found.fighters.count, events: found.events.count };
  }

  input.addEventListener("focus", load);
  input.addEventListener("input", function (e) { run(e.timeStamp); });
  input.addEventListener("keydown", function (e) {
    if (e.key === "Escape") {
      input.value = "";
      run(performance.now());
    } else if (e.key === "Enter" || e.key === "ArrowDown") {
      var first = box.querySelector("a");
      if (first) {
        e.preventDefault();
        if (e.key === "Enter") {
          first.click();
        } else {
          first.focus();
        }
      }
    }
  });
  box.addEventListener("keydown", function (e) {
    var links = Array.prototype.slice.call(box.querySelectorAll("a"));
    var at = links.indexOf(document.activeElement);
    if (e.key === "ArrowDown" && at + 1 < links.length) {
      e.preventDefault();
      links[at + 1].focus();
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      (at > 0 ? links[at - 1] : input).focus();
    } else if (e.key === "Escape") {
      input.focus();
      box.hidden = true;
    }
  });
}());
