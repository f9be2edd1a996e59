#!/usr/bin/env python3
"""The tree's floors: which folder sits on which, and the includes between them.

A folder includes only from the floors below its own, and from its own floor
only where ACROSS allows it; the folders in RESERVED only for those named
there. tests/ and bench/ stand above everything.

  tools/include_floors.py check [ROOT]    lists every include that breaks this; fails if any does
  tools/include_floors.py svg OUT [ROOT]  draws the folders floor by floor with their includes
"""
import os
import re
import sys
from collections import Counter
from xml.sax.saxutils import escape

# From the top floor down; within a floor, in drawing order.
FLOORS = [
    ("tools", ["host", "render", "measure", "tools"]),
    ("adapters and editor", ["shell", "editor", "lv2", "vst3", "clap_plugin"]),
    ("engine", ["engine"]),
    ("bottom", ["vst", "clap", "vst3_interfaces", "parameters", "dsp", "gui"]),
]
# Includes allowed within a floor: the formats' adapters show the editor; the
# tools share the host and the analyser.
ACROSS = {
    ("shell", "editor"),
    ("lv2", "editor"),
    ("clap_plugin", "editor"),
    ("vst3", "editor"),
    ("render", "host"),
    ("render", "measure"),
    ("measure", "host"),
}
# Bottom folders that only some may use: the VST 2.4 layer is the VST 2.4
# plug-in's and its hosts', the CLAP declarations and the VST3 interfaces
# their plug-in's and its hosts', so the engine, the editor and every other
# format stay free of them; the GUI kit is the editor's and its windows'.
RESERVED = {
    "vst": {"shell", "host"},
    "clap": {"host", "clap_plugin"},
    "vst3_interfaces": {"vst3", "host"},
    "gui": {"editor", "lv2"},
}
ABOVE_ALL = {"tests", "bench"}

FLOOR_OF = {folder: level for level, (_, folders) in enumerate(reversed(FLOORS)) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/[^"]+"', re.M)


def sources(root):
    """(path, folder) of every C++ file outside tests/, bench/ and build trees."""
    for top in sorted(os.listdir(root)):
        if top.startswith((".", "build")) or top in ABOVE_ALL:
            continue
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(dirpath, name), top


def includes(root):
    """Counter of (folder, included folder) pairs, and the list of (path, folder, included)."""
    pairs, lines = Counter(), []
    for path, folder in sources(root):
        with open(path, encoding="utf-8") as f:
            for target in INCLUDE.findall(f.read()):
                if target != folder:
                    pairs[(folder, target)] += 1
                    lines.append((os.path.relpath(path, root), folder, target))
    return pairs, lines


def problem(folder, target):
    if folder not in FLOOR_OF:
        return f"{folder}/ is on no floor"
    if target not in FLOOR_OF:
        return f"{target}/ is on no floor"
    if target in RESERVED and folder not in RESERVED[target]:
        return f"{target}/ is only for " + ", ".join(f"{f}/" for f in sorted(RESERVED[target]))
    if FLOOR_OF[target] > FLOOR_OF[folder]:
        return "points up"
    if FLOOR_OF[target] == FLOOR_OF[folder] and (folder, target) not in ACROSS:
        return "points across its floor"
    return None


def check(root):
    _, lines = includes(root)
    bad = [(path, target, why) for path, folder, target in lines if (why := problem(folder, target))]
    for path, target, why in bad:
        print(f"{path} includes from {target}/: {why}")
    return 1 if bad else 0


def svg(out, root):
    pairs, _ = includes(root)
    width, box_w, box_h, row_h, left, first = 780, 104, 36, 110, 170, 70
    centre = {}
    for row, (_, folders) in enumerate(FLOORS):
        step = (width - left) / len(folders)
        for i, folder in enumerate(folders):
            centre[folder] = (left + step * (i + 0.5), first + row * row_h + box_h / 2)
    height = first + (len(FLOORS) - 1) * row_h + box_h + 24
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'font-family="sans-serif" font-size="13">',
        '<defs><marker id="head" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="7" '
        'markerHeight="7" orient="auto"><path d="M0,0 L10,5 L0,10 z" fill="#555"/></marker></defs>',
        f'<rect width="{width}" height="{height}" fill="white"/>',
    ]
    for row, (name, _) in enumerate(FLOORS):
        y = first + row * row_h
        parts.append(f'<rect x="4" y="{y - 14}" width="{width - 8}" height="{box_h + 28}" '
                     f'fill="{"#f2f2f2" if row % 2 else "#e8eef6"}" rx="6"/>')
        parts.append(f'<text x="14" y="{y + box_h / 2 + 4}" fill="#333">{escape(name)}</text>')
    for (folder, target), count in sorted(pairs.items()):
        if folder not in centre or target not in centre:
            continue
        (x1, y1), (x2, y2) = centre[folder], centre[target]
        colour = "#b00" if problem(folder, target) else "#555"
        stroke = f'stroke="{colour}" stroke-width="{1 + min(count, 8) / 4:.2f}" fill="none" marker-end="url(#head)"'
        if y1 == y2:  # across a floor: an arc over the boxes between
            direction = 1 if x2 > x1 else -1
            sx, ex, top = x1 + direction * box_w / 4, x2 - direction * box_w / 4, y1 - box_h / 2
            peak = top - 24 - abs(x2 - x1) / 6
            parts.append(f'<path d="M{sx:.0f},{top:.0f} Q{(sx + ex) / 2:.0f},{peak:.0f} '
                         f'{ex:.0f},{top:.0f}" {stroke}/>')
        else:
            parts.append(f'<line x1="{x1:.0f}" y1="{y1 + box_h / 2:.0f}" x2="{x2:.0f}" '
                         f'y2="{y2 - box_h / 2:.0f}" {stroke}/>')
    for folder, (x, y) in centre.items():
        parts.append(f'<rect x="{x - box_w / 2:.0f}" y="{y - box_h / 2:.0f}" width="{box_w}" '
                     f'height="{box_h}" rx="4" fill="white" stroke="#333"/>')
        parts.append(f'<text x="{x:.0f}" y="{y + 4:.0f}" text-anchor="middle">{escape(folder)}/</text>')
    parts.append("</svg>\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    return 0


def main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(argv) >= 2 and argv[1] == "check":
        return check(argv[2] if len(argv) > 2 else here)
    if len(argv) >= 3 and argv[1] == "svg":
        return svg(argv[2], argv[3] if len(argv) > 3 else here)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
