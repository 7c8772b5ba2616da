/*
 * Holds the live page as one raw string literal and hands it out as a std::string built on first
 * use. The page's script first loads the meter list and recent history over HTTP, then follows the
 * server's event stream. It fetches nothing from outside the server.
 */
#include "LivePage.h"

namespace LivePage {

namespace {

// The script runs load() first. It makes one card per meter from /api/meters, then pulls each
// meter's last MINUTES of history, keeping only the names in ROWS. listen() opens the EventSource
// after load settles, even when it failed, because load's errors are swallowed. Each event lists
// every meter. show() marks the card online or offline, and offline meters show "–" and add no
// points. Online values are appended to history, then the card is redrawn.
constexpr const char* kPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>KRV68 meters</title>
<style>
body { font-family: system-ui, sans-serif; margin: 0; background: #f2f4f7; color: #1b1f24; }
header { background: #1f3b57; color: #fff; padding: 0.6rem 1rem; display: flex;
         justify-content: space-between; align-items: baseline; flex-wrap: wrap; }
header h1 { font-size: 1.2rem; margin: 0; }
#link { font-size: 0.9rem; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(300px, 1fr));
       gap: 0.8rem; padding: 0.8rem; }
.card { background: #fff; border-radius: 8px; padding: 0.7rem 0.9rem;
        box-shadow: 0 1px 3px rgba(0,0,0,0.15); }
.card h2 { font-size: 1.1rem; margin: 0; display: flex; justify-content: space-between; }
.ident { font-size: 0.8rem; color: #555; margin: 0.1rem 0 0.4rem; }
.avail { font-weight: bold; padding: 0 0.4rem; border-radius: 4px; }
.online .avail { background: #d7f0d9; color: #145a1c; }
.offline .avail { background: #f7d6d6; color: #8a1111; }
.offline .vals, .offline canvas { opacity: 0.35; }
.vals { display: grid; grid-template-columns: repeat(auto-fill, minmax(110px, 1fr));
        gap: 0.25rem 0.6rem; font-variant-numeric: tabular-nums; }
.q { display: flex; flex-direction: column; min-width: 0; }
.q .n { color: #555; font-size: 0.75rem; }
.q .v { font-size: 1.05rem; overflow-wrap: anywhere; }
.time { font-size: 0.75rem; color: #666; margin-top: 0.3rem; }
.chart { margin-top: 0.4rem; }
.chart span { font-size: 0.75rem; color: #555; }
canvas { width: 100%; height: 60px; display: block; }
</style>
</head>
<body>
<header><h1>KRV68 meters</h1><span id="link">connecting…</span></header>
<main id="meters"></main>
<script>
"use strict";
const ROWS = [["Va", "Vb", "Vc"], ["Ia", "Ib", "Ic"], ["Ptot", "Qtot", "PFtot"], ["F", "EPimp"]];
const CHARTS = [["Voltage (V)", ["Va", "Vb", "Vc"]], ["Current (A)", ["Ia", "Ib", "Ic"]],
                ["Active power (W)", ["Ptot"]]];
const COLOURS = ["#c0392b", "#d4a017", "#2e6fb7"];
const SHOWN = new Set(ROWS.flat());
const MINUTES = 10;
const cards = {};
const history = {};

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

function card(m) {
  if (cards[m.address]) return cards[m.address];
  const c = el("section", "card offline");
  c.id = "meter-" + m.address;
  const h = el("h2");
  h.append(el("span", "", "Meter " + m.address));
  const a = el("span", "avail", "offline");
  a.id = "m" + m.address + "-availability";
  h.append(a);
  c.append(h);
  const ident = el("p", "ident", "");
  c.append(ident);
  const t = el("div", "vals");
  for (const row of ROWS)
    for (const name of row) {
      const q = el("div", "q");
      q.append(el("span", "n", name));
      const v = el("span", "v", "–");
      v.id = "m" + m.address + "-" + name;
      q.append(v);
      t.append(q);
    }
  c.append(t);
  const charts = [];
  for (const [title, names] of CHARTS) {
    const d = el("div", "chart");
    d.append(el("span", "", title + ", last " + MINUTES + " min"));
    const cv = el("canvas");
    d.append(cv);
    c.append(d);
    charts.push([cv, names]);
  }
  const time = el("p", "time", "");
  c.append(time);
  document.getElementById("meters").append(c);
  history[m.address] = {};
  cards[m.address] = {root: c, avail: a, ident, time, charts};
  return cards[m.address];
}

function remember(address, t, name, v) {
  const h = history[address];
  (h[name] = h[name] || []).push([t, v]);
  const cut = Date.now() - MINUTES * 60000;
  while (h[name].length && h[name][0][0] < cut) h[name].shift();
}

function draw(address) {
  const c = cards[address];
  for (const [cv, names] of c.charts) {
    const w = cv.clientWidth || 280, hgt = cv.clientHeight || 60;
    cv.width = w; cv.height = hgt;
    const g = cv.getContext("2d");
    g.clearRect(0, 0, w, hgt);
    const now = Date.now(), from = now - MINUTES * 60000;
    let lo = Infinity, hi = -Infinity;
    for (const n of names)
      for (const [, v] of history[address][n] || []) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    if (lo === Infinity) continue;
    if (hi - lo < 1e-9) { hi += 1; lo -= 1; }
    names.forEach((n, i) => {
      g.strokeStyle = COLOURS[i];
      g.lineWidth = 1.5;
      g.beginPath();
      (history[address][n] || []).forEach(([t, v], k) => {
        const x = (t - from) / (now - from) * w;
        const y = hgt - 2 - (v - lo) / (hi - lo) * (hgt - 14);
        k ? g.lineTo(x, y) : g.moveTo(x, y);
      });
      g.stroke();
    });
    g.fillStyle = "#555";
    g.font = "10px sans-serif";
    g.fillText(hi.toPrecision(5), 2, 10);
  }
}

function show(m) {
  const c = card(m);
  const online = m.availability === "online";
  c.root.className = "card " + (online ? "online" : "offline");
  c.avail.textContent = online ? "online" : "offline";
  c.ident.textContent = m.serial === null ? "identity not read yet"
      : "serial " + m.serial + " · software " + m.software + " · hardware " + m.hardware;
  for (const row of ROWS)
    for (const name of row) {
      const v = online ? m.values[name] : undefined;
      document.getElementById("m" + m.address + "-" + name).textContent = v ? v.text : "–";
      if (v && m.time) remember(m.address, m.time, name, v.value);
    }
  c.time.textContent = online ? "read " + m.last_reading
      : (m.failure || "no reading yet") + (m.last_reading ? " · last read " + m.last_reading : "");
  draw(m.address);
}

async function load() {
  const r = await fetch("/api/meters");
  const list = (await r.json()).meters;
  for (const m of list) card(m);
  for (const m of list) {
    const h = await (await fetch("/api/meters/" + m.address + "/history?minutes=" + MINUTES)).json();
    for (const s of h.samples)
      h.names.forEach((n, i) => { if (SHOWN.has(n)) remember(m.address, s.time, n, s.values[i]); });
    draw(m.address);
  }
}

function listen() {
  const events = new EventSource("/api/events");
  const link = document.getElementById("link");
  events.onopen = () => { link.textContent = "live"; };
  events.onerror = () => { link.textContent = "connection to the server lost: retrying"; };
  events.onmessage = e => { for (const m of JSON.parse(e.data).meters) show(m); };
}

load().catch(() => {}).finally(listen);
</script>
</body>
</html>
)PAGE";

} // namespace

// Returns a reference to a function-local static. C++ initialises it once, thread-safely, on the
// first call, so every thread serving "/" shares one copy.
const std::string& Html()
{
    static const std::string page = kPage;
    return page;
}

} // namespace LivePage
