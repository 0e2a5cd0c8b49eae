#!/usr/bin/env python3
"""Writes the characters the game can show, found when it is built, as a C++ table.

Usage: collect_glyphs.py OUT.cpp SRC_DIR RES_DIR

Every non-ASCII character of the sources (*.cpp, *.h under SRC_DIR) and of the shipped text data
(*.json, *.txt, *.csv, *.md, *.cfg under RES_DIR) goes into the table, so the window bakes them into
its font atlas without reading anything at start. Bytes that are not valid UTF-8 are skipped.
The output is rewritten only when its content changes, so an unchanged set rebuilds nothing.
"""
import json
import os
import sys

SOURCE_EXT = {".cpp", ".h"}
DATA_EXT = {".json", ".txt", ".csv", ".md", ".cfg"}


def collect(root, exts, out):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if os.path.splitext(name)[1] not in exts:
                continue
            with open(os.path.join(folder, name), "rb") as f:
                text = f.read().decode("utf-8", errors="ignore")
            out.update(ord(c) for c in text if ord(c) >= 0x80)
            if name.endswith(".json"):
                # Text a data file spells as \u escapes is shown as the characters themselves.
                try:
                    walk(json.loads(text), out)
                except ValueError:
                    pass


def walk(value, out):
    if isinstance(value, str):
        out.update(ord(c) for c in value if ord(c) >= 0x80)
    elif isinstance(value, dict):
        for k, v in value.items():
            walk(k, out)
            walk(v, out)
    elif isinstance(value, list):
        for v in value:
            walk(v, out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out_path, src_dir, res_dir = sys.argv[1:]
    chars = set()
    collect(src_dir, SOURCE_EXT, chars)
    collect(res_dir, DATA_EXT, chars)
    rows = []
    ordered = sorted(chars)
    for i in range(0, len(ordered), 12):
        rows.append("    " + " ".join("0x%X," % c for c in ordered[i:i + 12]))
    body = (
        "// Generated when the game is built (tools/collect_glyphs.py): the characters of its sources and\n"
        "// shipped data. Do not edit.\n"
        "#include \"engine/Fonts.h\"\n\n"
        "namespace {\n"
        "constexpr uint32_t kShipped[] = {\n" + "\n".join(rows) + "\n    0};\n"
        "}  // namespace\n\n"
        "std::span<const uint32_t> eng::shipped_glyphs() { return {kShipped, %d}; }\n" % len(ordered)
    )
    try:
        with open(out_path, encoding="utf-8") as f:
            if f.read() == body:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(body)
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main()
