#!/usr/bin/python3
"""Makes the art every front end draws with: the emoji atlas (every emoji the data uses and the white
shapes, quantised), its index, the text font's metrics and woff2 subsets of the text font.

Run with Debian's python3 (Pillow and fontTools): make_art.py --data DIR --out DIR."""
import argparse
import glob
import io
import json
import math
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SHAPES = ["rect", "circle", "roundrect", "star", "ring"]
SHAPE_SIZE = 128
LEVELS = 16  # coverage steps of a white shape's edge
# Code points any text may need beyond those the data holds: typed names, numbers, punctuation.
TEXT_RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20A0, 0x20BF), (0x2190, 0x21FF)]
SELECTOR = 0xFE0F


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from strings(k)
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def joiner(cp):
    return cp in (SELECTOR, 0x200D, 0x20E3) or 0x1F3FB <= cp <= 0x1F3FF


def emoji_runs(text, text_cmap, emoji_cmap):
    """The emoji sequences of a text, split as the frame builder splits them."""
    runs, current, glue = [], None, False
    for ch in text:
        cp = ord(ch)
        if current is not None and (joiner(cp) or glue):
            glue = cp == 0x200D
            if cp != SELECTOR:
                current += ch
            continue
        if current is not None:
            runs.append(current)
            current = None
        if cp not in text_cmap and cp in emoji_cmap and (cp > 0xFFFF or cp >= 0x2190):
            current = ch
    if current is not None:
        runs.append(current)
    return runs


def shape_picture(name):
    big = SHAPE_SIZE * 4  # drawn large and shrunk, so the edges are smooth
    im = Image.new("L", (big, big), 0)
    d = ImageDraw.Draw(im)
    if name == "rect":
        d.rectangle([0, 0, big, big], fill=255)
    elif name == "circle":
        d.ellipse([0, 0, big - 1, big - 1], fill=255)
    elif name == "ring":
        d.ellipse([0, 0, big - 1, big - 1], fill=255)
        inner = big * (0.5 - math.sqrt(0.16))
        d.ellipse([inner, inner, big - 1 - inner, big - 1 - inner], fill=0)
        r = big * math.sqrt(0.006)
        d.ellipse([big * 0.36 - r, big * 0.34 - r, big * 0.36 + r, big * 0.34 + r], fill=255)
    elif name == "roundrect":
        d.rounded_rectangle([0, 0, big - 1, big - 1], radius=big // 4, fill=255)
    elif name == "star":
        points = []
        for k in range(10):
            r = 0.98 if k % 2 == 0 else 0.42
            a = math.pi / 2 + k * math.pi / 5
            x, y = r * math.cos(a), r * math.sin(a) - 0.06
            points.append(((x + 1) / 2 * big, (1 - y) / 2 * big))
        d.polygon(points, fill=255)
    # Coverage in sixteenths, as 4 x 4 samples give: the shapes keep a few exact palette entries.
    return im.resize((SHAPE_SIZE, SHAPE_SIZE), Image.BOX).point(lambda a: round(a * LEVELS / 255))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--data", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--emoji-font", default=EMOJI_FONT)
    p.add_argument("--text-font", default=TEXT_FONT)
    p.add_argument("--bold-font", default=BOLD_FONT)
    a = p.parse_args()

    text_font = TTFont(a.text_font)
    bold_font = TTFont(a.bold_font)
    emoji_cmap = TTFont(a.emoji_font).getBestCmap()
    text_cmap = text_font.getBestCmap()

    emoji, used = set(), set()
    for path in sorted(glob.glob(os.path.join(a.data, "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        if os.path.basename(path) == "sprites.json":
            for sprite in doc if isinstance(doc, list) else doc.get("sprites", []):
                glyph = sprite.get("glyph", "") if isinstance(sprite, dict) else ""
                if glyph:
                    emoji.add(glyph.replace(chr(SELECTOR), ""))
        for s in strings(doc):
            used.update(ord(c) for c in s)
            emoji.update(emoji_runs(s, text_cmap, emoji_cmap))

    font = ImageFont.truetype(a.emoji_font, 109)  # the font's only bitmap size
    pictures = []
    for name in sorted(emoji):
        w, h = font.getbbox(name)[2:]
        im = Image.new("RGBA", (max(w, 1), max(h, 1)), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((0, 0), name, font=font, embedded_color=True)
        pictures.append((name, im))
    shapes = [("shape:" + s, shape_picture(s)) for s in SHAPES]
    pictures += shapes

    pitch_w = max(im.width for _, im in pictures) + 2
    pitch_h = max(im.height for _, im in pictures) + 2
    columns = max(1, math.ceil(math.sqrt(len(pictures) * pitch_h / pitch_w)))
    rows = math.ceil(len(pictures) / columns)
    size = (columns * pitch_w, rows * pitch_h)
    atlas = Image.new("RGBA", size, (0, 0, 0, 0))
    cells, places = [], []
    for i, (name, im) in enumerate(pictures):
        x, y = (i % columns) * pitch_w + 1, (i // columns) * pitch_h + 1
        if im.mode == "RGBA":
            atlas.paste(im, (x, y))
        places.append((x, y))
        cells.append({"name": name, "x": x, "y": y, "w": im.width, "h": im.height})
    # The emoji share most of the 256 colours; the white shapes take exact entries of their own, so a
    # tinted shape shows exactly its tint.
    quantised = atlas.quantize(256 - (LEVELS + 1), method=Image.Quantize.FASTOCTREE)
    palette = quantised.getpalette("RGBA")[: 4 * (256 - (LEVELS + 1))]
    palette += [0, 0, 0, 0] * (256 - (LEVELS + 1) - len(palette) // 4)
    first = len(palette) // 4
    for k in range(LEVELS + 1):
        palette += [255, 255, 255, round(k * 255 / LEVELS)]
    quantised.putpalette(palette, rawmode="RGBA")
    for (name, im), (x, y) in zip(pictures, places):
        if im.mode == "L":
            quantised.paste(im.point(lambda k: first + k), (x, y))

    os.makedirs(a.out, exist_ok=True)
    quantised.save(os.path.join(a.out, "atlas.png"), optimize=True)
    with open(os.path.join(a.out, "atlas.json"), "w", encoding="utf-8") as f:
        json.dump({"width": atlas.width, "height": atlas.height, "cells": cells}, f, ensure_ascii=False, indent=1)

    keep = set(used)
    for lo, hi in TEXT_RANGES:
        keep.update(range(lo, hi + 1))
    keep = sorted(cp for cp in keep if cp in text_cmap)
    upm = text_font["head"].unitsPerEm

    def advances(tt):
        cmap, hmtx = tt.getBestCmap(), tt["hmtx"]
        return {str(cp): round(hmtx[cmap[cp]][0] / upm, 5) for cp in keep if cp in cmap}

    hhea = text_font["hhea"]
    metrics = {
        "ascent": hhea.ascent / upm,
        "descent": -hhea.descent / upm,
        "fallback": text_font["hmtx"][".notdef"][0] / upm,
        "regular": advances(text_font),
        "bold": advances(bold_font),
    }
    with open(os.path.join(a.out, "text-metrics.json"), "w", encoding="utf-8") as f:
        json.dump(metrics, f, separators=(",", ":"))

    for src, out in ((a.text_font, "DejaVuSans.woff2"), (a.bold_font, "DejaVuSans-Bold.woff2")):
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["kern", "liga"]
        options.drop_tables += ["FFTM"]
        s = subset.Subsetter(options)
        tt = TTFont(src)
        s.populate(unicodes=keep)
        s.subset(tt)
        tt.flavor = "woff2"
        tt.save(os.path.join(a.out, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
