#!/usr/bin/env python3
"""Checks that includes under src/ run one way and close no loop.

Layers, top to bottom: main.cpp -> testing (the scripted driver, the screenshot
check) -> game (the program) -> asset (screens, shell, battlefield) -> database
(stores) -> util, config (helpers) -> platform, engine.  src/game is the composition
root: it may include anything but testing, and anyone may include game/Game.h as long
as that header itself reaches no further than the platform and the engine.  Only
main.cpp (and the tests) wire testing in.

A unit is a header with the sources that implement it (X.h, X.cpp and X_part.cpp
beside them); a loop of includes between units is a cycle.  Prints every upward
include and every cycle.  Exits 1 on an upward include or on a cycle that spans two
layers; a cycle inside one layer (a screen and the screen it opens) is listed, and
fails the run only with --strict.
"""
import os
import re
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
STRICT = "--strict" in sys.argv[1:]
ROOT = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
SRC = os.path.join(ROOT, "src")
RANK = {"asset": 3, "database": 2, "util": 1, "config": 1, "platform": 0, "engine": 0}
ROOT_HEADER = "game/Game.h"   # the context every layer may be handed
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def rank(path):
    top = path.split("/", 1)[0]
    if path == ROOT_HEADER:
        return 0
    if top in RANK:
        return RANK[top]
    if top == "testing":
        return 5
    if path == "main.cpp":
        return 6
    return 4  # game/


def layer(path):
    if path == ROOT_HEADER:
        return "game/Game.h"
    top = path.split("/", 1)[0]
    return top if "/" in path else path


files = []
for base, _, names in os.walk(SRC):
    for n in names:
        if n.endswith((".h", ".hpp", ".cpp")):
            files.append(os.path.relpath(os.path.join(base, n), SRC).replace(os.sep, "/"))
files.sort()
known = set(files)

edges = {}
for f in files:
    with open(os.path.join(SRC, f), encoding="utf-8", errors="replace") as fh:
        text = COMMENTS.sub("", fh.read())
    out = []
    for inc in INCLUDE.findall(text):
        here = os.path.normpath(os.path.join(os.path.dirname(f), inc)).replace(os.sep, "/")
        if here in known:
            out.append(here)
        elif os.path.normpath(inc).replace(os.sep, "/") in known:
            out.append(os.path.normpath(inc).replace(os.sep, "/"))
    edges[f] = out

upward = []
for f in files:
    for g in edges[f]:
        if rank(g) > rank(f):
            upward.append((f, g))


def unit(path):
    stem, ext = os.path.splitext(path)
    if path == ROOT_HEADER:
        return path
    if ext == ".cpp":
        if stem + ".h" in known or stem + ".hpp" in known:
            return stem
        head, _, tail = stem.rpartition("/")
        if "_" in tail:
            owner = (head + "/" if head else "") + tail.split("_", 1)[0]
            if owner + ".h" in known:
                return owner
    return stem


graph = {}
why = {}
for f in files:
    u = unit(f)
    graph.setdefault(u, set())
    for g in edges[f]:
        v = unit(g)
        if v != u:
            graph[u].add(v)
            why.setdefault((u, v), (f, g))

# Tarjan's strongly connected components, iterative.
index, low, onstack, stack, sccs, counter = {}, {}, set(), [], [], [0]
for start in sorted(graph):
    if start in index:
        continue
    work = [(start, iter(sorted(graph[start])))]
    index[start] = low[start] = counter[0]; counter[0] += 1
    stack.append(start); onstack.add(start)
    while work:
        node, it = work[-1]
        nxt = next(it, None)
        if nxt is not None:
            if nxt not in index:
                index[nxt] = low[nxt] = counter[0]; counter[0] += 1
                stack.append(nxt); onstack.add(nxt)
                work.append((nxt, iter(sorted(graph.get(nxt, ())))))
            elif nxt in onstack:
                low[node] = min(low[node], index[nxt])
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            comp = []
            while True:
                w = stack.pop(); onstack.discard(w); comp.append(w)
                if w == node:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

failed = bool(upward)
for f, g in upward:
    print(f"upward: src/{f} -> src/{g}  ({layer(f)} sits below {layer(g)})")
for comp in sccs:
    layers = sorted({layer(u) for u in comp})
    spans = len({rank(u) for u in comp}) > 1
    failed = failed or spans or STRICT
    where = "across " + ", ".join(layers) if spans else "inside " + layers[0]
    print(f"cycle of {len(comp)} units {where}: " + ", ".join(comp))
    members = set(comp)
    for u in comp:
        for v in sorted(graph[u] & members):
            f, g = why[(u, v)]
            print(f"    src/{f} -> src/{g}")
print(f"{len(upward)} upward include(s), {len(sccs)} cycle(s)")
sys.exit(1 if failed else 0)
