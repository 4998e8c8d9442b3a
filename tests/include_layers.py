#!/usr/bin/env python3
"""Checks that every #include of the program's sources points down the layers or sideways, and that no
folders include each other in a circle. The layers are the table in docs/architecture.md; a new source
folder must be added to LAYERS (and to that table) before its files may be included.
usage: include_layers.py SOURCE_ROOT"""
import os
import re
import sys

# Folder -> layer, bottom (0) to top. A file may include from its own layer or a lower one.
LAYERS = {
    "foundation": 0,
    "database": 1,
    "mail": 1,
    "link": 1,
    "ui": 2,
    "accounts": 3,
    "panels": 3,
    "schedules": 3,
    "installer": 3,
    "program": 4,
}
# Folders that are not part of the program: they may include anything and nothing includes them.
OUTSIDE = {"tests", "bench", "fuzz", "tools", "build", "db", "docs", "packaging", "resources", "scripts"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main(root):
    faults = []
    edges = {}
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path) or folder.startswith(".") or folder in OUTSIDE:
            continue
        if folder not in LAYERS:
            faults.append(f"{folder}/: a source folder without a layer; add it to LAYERS and docs/architecture.md")
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp", ".in")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1).split("/")[0]
                    if target == folder:
                        continue
                    where = f"{folder}/{name}:{number}: includes {m.group(1)}"
                    if target in OUTSIDE:
                        faults.append(f"{where}, outside the program's sources")
                    elif target not in LAYERS:
                        faults.append(f"{where}, from a folder without a layer")
                    elif LAYERS[target] > LAYERS[folder]:
                        faults.append(f"{where}, from a layer above ({target}/ is {LAYERS[target]}, "
                                      f"{folder}/ is {LAYERS[folder]})")
                    else:
                        edges.setdefault(folder, {}).setdefault(target, where)

    # Sideways includes inside a layer must not close a circle of folders.
    def circle_from(start):
        stack = [(start, [start])]
        seen = set()
        while stack:
            node, trail = stack.pop()
            for nxt in edges.get(node, {}):
                if nxt == start:
                    return trail + [start]
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append((nxt, trail + [nxt]))
        return None

    reported = set()
    for folder in sorted(edges):
        trail = circle_from(folder)
        if trail and frozenset(trail) not in reported:
            reported.add(frozenset(trail))
            steps = [edges[a][b] for a, b in zip(trail, trail[1:])]
            faults.append("folders include each other in a circle: " + " -> ".join(trail) + "\n    " +
                          "\n    ".join(steps))

    for fault in faults:
        print(fault)
    print(f"include_layers: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
