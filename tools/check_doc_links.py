#!/usr/bin/env python3
"""Checks that every link in README.md and docs/*.md resolves: a relative link
names a file or folder of the tree, and a #fragment names a heading of the
page it points at (as the hosting site turns headings into anchors).

    tools/check_doc_links.py [SOURCE_DIR]

Prints each broken link with its file and line; exits 1 if there is one.
Links to other sites (http:, https:, mailto:) are not followed."""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines outside fenced and indented code blocks, numbered from 1."""
    in_fence = False
    previous_blank = True
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        indented_code = line.startswith("    ") and previous_blank
        previous_blank = line.strip() == "" or (indented_code and previous_blank)
        if in_fence or indented_code:
            continue
        yield number, line


def anchor(heading):
    """A heading's anchor: lower case, punctuation but hyphens dropped, spaces
    as hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        found = set()
        for _, line in prose_lines(path.read_text(encoding="utf-8")):
            match = HEADING.match(line)
            if match:
                base = anchor(match.group(1))
                name, n = base, 1
                while name in found:
                    name, n = f"{base}-{n}", n + 1
                found.add(name)
        cache[path] = found
    return cache[path]


def broken_links(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    for page in pages:
        text = page.read_text(encoding="utf-8")
        for number, line in prose_lines(text):
            for match in LINK.finditer(re.sub(r"`[^`]*`", "``", line)):
                target = match.group(1)
                if re.match(r"^[a-z]+:", target):
                    continue
                file_part, _, fragment = target.partition("#")
                resolved = (page.parent / file_part).resolve() if file_part else page
                where = f"{page.relative_to(root)}:{number}: {target}"
                if not resolved.exists():
                    yield f"{where}: no such file"
                elif fragment and resolved.suffix == ".md" and fragment not in anchors(resolved):
                    yield f"{where}: no heading with that anchor"
                elif root not in resolved.parents and resolved != root:
                    yield f"{where}: outside the tree"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    broken = list(broken_links(root))
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
