"""Makes the page's home-screen icons from the emoji atlas: a fish on the sea's colour.

Usage: make_icons.py ATLAS.png ATLAS.json OUT_DIR
"""
import json
import sys

from PIL import Image

SEA = (11, 61, 92, 255)
# The first of these that the atlas holds is the icon's picture.
PICTURES = ["\U0001F420", "\U0001F41F", "\U0001F419", "\U0001F980"]


def icon(cell, size, share):
    """`cell` centred on a sea-coloured square of `size`, scaled to `share` of its side."""
    out = Image.new("RGBA", (size, size), SEA)
    side = int(size * share)
    scale = side / max(cell.width, cell.height)
    pic = cell.resize((max(1, int(cell.width * scale)), max(1, int(cell.height * scale))), Image.LANCZOS)
    out.alpha_composite(pic, ((size - pic.width) // 2, (size - pic.height) // 2))
    return out


def save(img, path):
    """An icon is opaque: 256 colours keep it as it looks at a fraction of the bytes."""
    img.convert("RGB").quantize(colors=256, method=Image.Quantize.MEDIANCUT).save(path, optimize=True)


def main():
    atlas_png, atlas_json, out_dir = sys.argv[1:4]
    atlas = Image.open(atlas_png).convert("RGBA")
    cells = json.load(open(atlas_json, encoding="utf-8"))["cells"]
    by_name = {c["name"]: c for c in cells}
    chosen = next((by_name[p] for p in PICTURES if p in by_name), cells[0])
    cell = atlas.crop((chosen["x"], chosen["y"], chosen["x"] + chosen["w"], chosen["y"] + chosen["h"]))
    save(icon(cell, 192, 0.8), f"{out_dir}/icon-192.png")
    save(icon(cell, 512, 0.8), f"{out_dir}/icon-512.png")
    # A maskable icon keeps its picture inside the middle circle that every launcher's mask leaves.
    save(icon(cell, 512, 0.55), f"{out_dir}/icon-maskable-512.png")


if __name__ == "__main__":
    main()
