#!/usr/bin/env python3
"""Draws the balance report: reads the balance.json that `reefhunt-sim balance` wrote and writes one
self-contained HTML page with its plots (PNG pictures inside the page), the levels that break the
curve and the model player's constants.

Usage: /usr/bin/python3 tools/balance_report.py DIR/balance.json DIR/index.html
Needs Debian's python3-matplotlib (scripts/setup installs it).
"""
import base64
import html
import io
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

STAR_COLOURS = ["#bbbbbb", "#f2d16b", "#f0a830", "#e0701c"]
MODEL_TEXT = {
    "reactionSeconds": "mean seconds from seeing a copy to the press landing",
    "reactionSpread": "standard deviation of the reaction, seconds",
    "scanSecondsPerObject": "mean search for one fully visible copy, seconds per object on the board",
    "coverExponent": "a copy is spotted at a rate of its visible share to this power",
    "glimpseShare": "the least share of a copy that counts (edges show between the emoji)",
    "wrongPressesPerSecond": "wrong presses per second of search at one object per square world unit",
    "stuckSeconds": "seconds without a find after which a hint is bought, if the coins allow",
    "hintSpotSeconds": "seconds to see the hint marker, before the reaction",
}


def picture(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=90, bbox_inches="tight")
    plt.close(fig)
    return '<img alt="plot" src="data:image/png;base64,%s">' % base64.b64encode(buf.getvalue()).decode()


def world_plots(world, levels):
    xs = [l["level"] for l in levels]
    fig, axes = plt.subplots(1, 3, figsize=(15, 3.8))
    # Win rate and how the runs ended, in stars.
    ax = axes[0]
    bottom = [0.0] * len(levels)
    for s in range(4):
        share = [l["stars"][str(s)] for l in levels]
        ax.bar(xs, share, bottom=bottom, color=STAR_COLOURS[s], label="%d stars" % s, width=0.8)
        bottom = [b + v for b, v in zip(bottom, share)]
    ax.plot(xs, [l["winRate"] for l in levels], "k.-", label="win rate")
    ax.set_ylim(0, 1.05)
    ax.set_title("Sea %d: win rate and stars" % world)
    ax.set_xlabel("level")
    ax.legend(fontsize=7, loc="lower left")
    # Time left at a win, against the level's time.
    ax = axes[1]
    won = [l for l in levels if l["timeLeft"]["mean"] is not None]
    ax.errorbar([l["level"] for l in won], [l["timeLeft"]["mean"] for l in won],
                yerr=[l["timeLeft"]["sd"] for l in won], fmt="o", ms=3, capsize=2, label="time left at a win")
    ax.step(xs, [l["seconds"] for l in levels], where="mid", color="#999999", label="time of the level")
    ax.set_title("Sea %d: seconds left (mean and spread)" % world)
    ax.set_xlabel("level")
    ax.set_ylim(bottom=0)
    ax.legend(fontsize=7)
    # How visible the hidden copies are.
    ax = axes[2]
    for key, style in (("mean", "-"), ("p10", "--"), ("min", ":")):
        ax.plot(xs, [l["visibleShare"][key] for l in levels], style, label=key)
    ax.axhline(0.2, color="#cc3333", lw=0.8)
    ax.set_ylim(0, 1.05)
    ax.set_title("Sea %d: visible share of the hidden copies" % world)
    ax.set_xlabel("level")
    ax.legend(fontsize=7)
    return picture(fig)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: balance_report.py balance.json index.html")
    with open(sys.argv[1]) as f:
        report = json.load(f)
    levels = report["levels"]
    worlds = sorted({l["world"] for l in levels})
    parts = []
    parts.append("<h1>Reef Hunt: how hard each level is</h1>")
    parts.append("<p>%d runs of every level by the model player, each from a fresh store (seed %d), in %.1f s. "
                 "Ease is the mean of (stars + 1) / 4 over the runs, a loss counting 0.</p>"
                 % (report["runs"], report["seed"], report.get("seconds", 0)))
    rows = []
    for w in worlds:
        ws = [l for l in levels if l["world"] == w]
        mean = lambda key: sum(l[key] for l in ws) / len(ws)
        three = sum(l["stars"]["3"] for l in ws) / len(ws)
        rows.append("<tr><td>Sea %d</td><td>%.2f</td><td>%.2f</td><td>%.2f</td></tr>"
                    % (w, mean("winRate"), mean("ease"), three))
    parts.append("<table><tr><th>World</th><th>win rate</th><th>ease</th><th>runs with 3 stars</th></tr>%s</table>"
                 % "".join(rows))
    for w in worlds:
        parts.append("<h2>Sea %d</h2>" % w)
        parts.append(world_plots(w, [l for l in levels if l["world"] == w]))
    parts.append("<h2>Levels that break the curve</h2>")
    flagged = report["outOfLine"]
    if flagged:
        rows = "".join("<tr><td>Sea %d level %d</td><td>%s</td><td>%s</td></tr>"
                       % (f["world"], f["level"], html.escape(f["kind"]), html.escape(f["why"])) for f in flagged)
        parts.append("<table><tr><th>Level</th><th>Kind</th><th>Why</th></tr>%s</table>" % rows)
    else:
        parts.append("<p>None.</p>")
    # Near misses too: the biggest rises in ease over the hardest level before, in each world.
    rises = []
    for w in worlds:
        hardest = None
        for l in [l for l in levels if l["world"] == w]:
            if hardest is not None and l["ease"] > hardest["ease"]:
                rises.append((l["ease"] - hardest["ease"], l, hardest))
            if hardest is None or l["ease"] < hardest["ease"]:
                hardest = l
    rises.sort(key=lambda r: -r[0])
    if rises:
        rows = "".join("<tr><td>Sea %d level %d</td><td>%+.2f</td><td>level %d (%.2f against %.2f)</td></tr>"
                       % (l["world"], l["level"], gap, h["level"], l["ease"], h["ease"]) for gap, l, h in rises[:5])
        parts.append("<h3>The biggest rises in ease</h3><table><tr><th>Level</th><th>rise</th>"
                     "<th>over the hardest before it</th></tr>%s</table>" % rows)
    parts.append("<h2>Every level</h2>")
    rows = "".join(
        "<tr><td>%d-%d</td><td>%.0f</td><td>%d</td><td>%.0f</td><td>%.2f</td><td>%s</td><td>%s</td><td>%.2f</td>"
        "<td>%.2f</td><td>%s</td><td>%.2f</td></tr>"
        % (l["world"], l["level"], l["objects"], l["hiddenCopies"], l["seconds"], l["winRate"],
           " / ".join("%.2f" % l["stars"][k] for k in ("lost", "0", "1", "2", "3")),
           "-" if l["timeLeft"]["mean"] is None else "%.1f &plusmn; %.1f" % (l["timeLeft"]["mean"], l["timeLeft"]["sd"]),
           l["wrongPresses"]["mean"], l["hintsUsed"]["mean"],
           "-" if l["visibleShare"]["min"] is None else "%.2f / %.2f / %.2f" % (
               l["visibleShare"]["min"], l["visibleShare"]["p10"], l["visibleShare"]["mean"]),
           l["ease"])
        for l in levels)
    parts.append("<table><tr><th>Level</th><th>objects</th><th>to find</th><th>seconds</th><th>win rate</th>"
                 "<th>lost / 0 / 1 / 2 / 3 stars</th><th>time left</th><th>wrong presses</th><th>hints</th>"
                 "<th>visible share min / p10 / mean</th><th>ease</th></tr>%s</table>" % rows)
    parts.append("<h2>The model player</h2><p>%s</p>" % html.escape(report.get("modelAbout", "")))
    rows = "".join("<tr><td><code>%s</code></td><td>%s</td><td>%s</td></tr>"
                   % (k, v, html.escape(MODEL_TEXT.get(k, ""))) for k, v in report["model"].items())
    parts.append("<table>%s</table>" % rows)
    parts.append("<p>Each hidden copy still to find is spotted after an exponentially distributed search with mean "
                 "<code>scanSecondsPerObject</code> &times; objects on the board / share<sup>coverExponent</sup>; the "
                 "first one spotted is pressed after the reaction. Its visible share is what the sprites drawn after "
                 "it leave uncovered in the frame the front ends draw (an emoji taken as the ellipse inside its "
                 "rectangle). Wrong presses come at <code>wrongPressesPerSecond</code> &times; objects per square "
                 "unit of the play area. With no find for <code>stuckSeconds</code> and the coins for it, the player "
                 "buys a hint and presses the marked copy. Levels are flagged when a later level is at least %.2f "
                 "easier than an earlier one of its world, when a hidden copy can be less than %d%% visible, and "
                 "when no run wins.</p>" % (report["thresholds"]["curveGap"], round(report["thresholds"]["fairShare"] * 100)))
    page = ("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Reef Hunt balance</title><style>"
            "body{font-family:sans-serif;margin:2em;color:#123}table{border-collapse:collapse;margin:1em 0}"
            "td,th{border:1px solid #ccd;padding:2px 6px;font-size:13px}img{max-width:100%%}</style></head><body>%s"
            "</body></html>\n" % "\n".join(parts))
    with open(sys.argv[2], "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
