#!/usr/bin/env python3
"""The include graph inside a layer, and the arrows in it that run back up.

A module is a header and its source file of one name (window.hpp and
window.cpp); a source file without a header of its name is a module of its
own. A module points at another of the same layer when one of its files
includes the other's header. Inside a layer every arrow has to point down:
the modules can be put in levels, each module only above those it includes.
An arrow that closes a cycle (its two ends include each other, directly or
through others) runs back up, whatever the order chosen, and is reported.

    python3 tools/include_graph.py src/platform src/core
    python3 tools/include_graph.py --dot src/platform | dot -Tsvg > platform.svg

Prints each layer's modules by level (level 0 includes no module of its
layer) with what each includes, then the arrows back up; ends with status 1
when there is one.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def modules_of(src_root, layer_dir):
    """Module name -> the files of the module, for one layer directory."""
    modules = {}
    for dirpath, _, names in os.walk(layer_dir):
        for name in names:
            stem, ext = os.path.splitext(name)
            if ext not in (".hpp", ".cpp", ".h"):
                continue
            path = os.path.join(dirpath, name)
            module = os.path.relpath(os.path.join(dirpath, stem), src_root)
            modules.setdefault(module, []).append(path)
    return modules


def edges_of(modules):
    """Module -> {module it includes: [the include lines that say so]}."""
    edges = {m: {} for m in modules}
    for module, files in modules.items():
        for path in files:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                target = os.path.splitext(included)[0]
                if target in modules and target != module:
                    edges[module].setdefault(target, []).append(
                        f"{path} includes \"{included}\"")
    return edges


def strongly_connected(edges):
    """The graph's strongly connected components (Tarjan), as sets."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.add(w)
                if w == v:
                    break
            components.append(component)

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return components


def levels_of(edges, component_of):
    """Module -> level: 0 for one that includes no module of its layer,
    else one more than the highest it includes (cycles count as one)."""
    level = {}

    def of(v):
        if v in level:
            return level[v]
        level[v] = 0  # a cycle is reported apart; this only ends the walk
        below = [of(w) for w in edges[v] if component_of[w] is not component_of[v]]
        level[v] = 1 + max(below) if below else 0
        return level[v]

    for v in edges:
        of(v)
    return level


def report(layer_dir, src_root, dot):
    modules = modules_of(src_root, layer_dir)
    edges = edges_of(modules)
    components = strongly_connected(edges)
    component_of = {v: c for c in components for v in c}
    level = levels_of(edges, component_of)
    back = [(v, w) for v in sorted(edges) for w in sorted(edges[v]) if component_of[v] is component_of[w]]

    if dot:
        print(f'digraph "{layer_dir}" {{')
        print("  rankdir=BT; node [shape=box];")
        for v in sorted(edges):
            for w in sorted(edges[v]):
                colour = ' [color=red]' if (v, w) in back else ''
                print(f'  "{v}" -> "{w}"{colour};')
        print("}")
        return back

    print(f"{layer_dir}: {len(modules)} modules, "
          f"{sum(len(e) for e in edges.values())} arrows inside the layer")
    for n in range(max(level.values(), default=-1) + 1):
        print(f"  level {n}")
        for v in sorted(m for m in modules if level[m] == n):
            below = ", ".join(sorted(edges[v])) or "-"
            print(f"    {v}  ->  {below}")
    if back:
        print(f"  arrows back up: {len(back)}")
        for v, w in back:
            for line in edges[v][w]:
                print(f"    {v} -> {w}: {line}")
    else:
        print("  arrows back up: none")
    return back


def source_root(layer):
    """The "src" directory the layer is in (includes name paths from there),
    else the layer's parent."""
    path = os.path.abspath(layer)
    while os.path.basename(path) != "src":
        parent = os.path.dirname(path)
        if parent == path:
            return os.path.dirname(os.path.abspath(layer))
        path = parent
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layers", nargs="+", help="layer directories, such as src/platform")
    parser.add_argument("--src", help="the directory the includes are relative to (default: the \"src\" "
                        "directory the layer is in)")
    parser.add_argument("--dot", action="store_true", help="print the graph for Graphviz instead")
    args = parser.parse_args()
    failed = False
    for layer in args.layers:
        layer = os.path.normpath(layer)
        src_root = args.src or source_root(layer)
        if report(layer, src_root, args.dot):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
