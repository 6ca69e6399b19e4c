#!/usr/bin/env python3
"""Checks the include layering of Boxwell and the platform stand-ins under it.

Layers, lowest first; a file may include headers of its own folder and of lower layers only:

  0  platform/vb                      Qt-free basics
  1  platform/<any other folder>      the stand-ins (they may use each other, without circles)
  2  boxwell/records                  record access
  3  boxwell/session                  the common services
  4  boxwell/workbench                the main window: the base of the subsystems
  5  boxwell/<any other folder>       the subsystems (selection, disposition, pickers, ...): they
                                      never include each other and meet only through the contracts
                                      of workbench/Neighbours.h
  6  boxwell/startup                  start-up and shutdown, main: installs the contracts

An include names its folder first ("records/Vb_io.h"); one that does not is taken relative to the
including file. Every upward include, every include from one subsystem folder into another, and
every circle of platform folders that include each other is printed; the exit status is 1 when
there is any, else 0.

  python3 tools/check_layers.py [TOP]     (TOP: the checkout, default the one holding this script)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
MAX_CIRCLES = 50  # enough to show what to mend


SUBSYSTEM = 5


def rank_of(folder):
    """The layer of a folder such as "platform/ui" or "boxwell/session"."""
    top, name = folder.split("/", 1)
    if top == "platform":
        return 0 if name == "vb" else 1
    return {"records": 2, "session": 3, "workbench": 4, "startup": 6}.get(name, SUBSYSTEM)


def folders(top):
    """Every folder of the two trees, by the name includes use for it ("ui", "session")."""
    found = {}
    for base in ("platform", "boxwell"):
        root = os.path.join(top, base)
        if not os.path.isdir(root):
            continue
        for name in sorted(os.listdir(root)):
            if os.path.isdir(os.path.join(root, name)):
                if name in found:
                    sys.exit(f"layers: {base}/{name} and {found[name]} share the name {name}")
                found[name] = f"{base}/{name}"
    return found


def folder_of(rel):
    """The folder ("boxwell/session") that holds a path relative to the top, or None."""
    parts = rel.split("/")
    if len(parts) > 2 and parts[0] in ("platform", "boxwell"):
        return f"{parts[0]}/{parts[1]}"
    return None


def includes(top, known):
    """(file, line, text, from-folder, to-folder) for every include between two folders."""
    for base in ("platform", "boxwell"):
        for directory, subfolders, files in os.walk(os.path.join(top, base)):
            subfolders.sort()  # the report in the same order on every machine
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                rel = os.path.relpath(path, top).replace(os.sep, "/")
                source = folder_of(rel)
                if source is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        text = m.group(1)
                        first = text.split("/")[0]
                        if first in known:
                            target = known[first]
                        else:
                            beside = os.path.relpath(os.path.normpath(os.path.join(directory, text)), top)
                            target = folder_of(beside.replace(os.sep, "/"))
                        if target and target != source:
                            yield rel, number, text, source, target


def circles(edges):
    """Every simple circle of folders, each once, starting at its smallest folder."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
    for targets in graph.values():
        targets.sort()
    found = []

    def reaching(target):  # the folders from which target can be reached
        back, todo = {target}, [target]
        while todo:
            v = todo.pop()
            for a, targets in graph.items():
                if v in targets and a not in back:
                    back.add(a)
                    todo.append(a)
        return back

    def walk(start, v, path, allowed):
        for w in graph.get(v, []):
            if len(found) == MAX_CIRCLES:
                return
            if w == start:
                found.append(path + [start])
            elif w > start and w in allowed and w not in path:
                walk(start, w, path + [w], allowed)

    for start in sorted(graph):
        walk(start, start, [start], reaching(start))
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    known = folders(top)
    problems = []
    first_include = {}
    for rel, number, text, source, target in includes(top, known):
        first_include.setdefault((source, target), f"{rel}:{number}")
        if rank_of(target) > rank_of(source):
            problems.append(f"upward include: {rel}:{number} includes {text} ({source} is below {target})")
        elif rank_of(source) == rank_of(target) == SUBSYSTEM:
            problems.append(f"subsystem include: {rel}:{number} includes {text} ({source} and {target} "
                            "are subsystems: they meet only through workbench/Neighbours.h)")
    # Upward and subsystem includes are refused on their own; a circle can only form among the
    # folders of one layer that may include each other: the platform stand-ins.
    edges = {(a, b) for a, b in first_include if rank_of(a) == rank_of(b) != SUBSYSTEM}
    for path in circles(edges):
        steps = ", ".join(f"{a} -> {b} at {first_include[(a, b)]}" for a, b in zip(path, path[1:]))
        problems.append(f"include circle: {' -> '.join(path)} ({steps})")
    for p in problems:
        print(p)
    if not problems:
        print("layers: no upward include, no include between subsystems, no circle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
