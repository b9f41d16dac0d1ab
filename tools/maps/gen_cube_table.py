#!/usr/bin/python3
"""Generates the isosurface cube table of the density-map module (lib/maps/src/cube_table_data.cpp).

Entry k < 128 is the surface of configuration k (bit c-1 set: corner c at or above the level), traced
through the cube faces with the at-or-above corners kept apart on a face whose diagonal corners are the
ones at or above (the ones below when five or more are at or above, so that no piece has more than six
corners); entry k >= 128 is the surface of configuration 255 - k under the same rule, cut into
triangles. The fourteen rows that the module's users rely on are written as they stand.
Run: /usr/bin/python3 tools/maps/gen_cube_table.py"""
import os

CORNERS = {1: (0, 0, 0), 2: (1, 0, 0), 3: (1, 1, 0), 4: (0, 1, 0), 5: (0, 0, 1), 6: (1, 0, 1), 7: (1, 1, 1), 8: (0, 1, 1)}
EDGES = {1: (1, 2), 2: (2, 3), 3: (4, 3), 4: (1, 4), 5: (5, 6), 6: (6, 7), 7: (8, 7), 8: (5, 8), 9: (1, 5), 10: (2, 6),
         11: (4, 8), 12: (3, 7)}
# Faces as their corners in order around them.
FACES = [(1, 2, 3, 4), (5, 6, 7, 8), (1, 2, 6, 5), (4, 3, 7, 8), (1, 4, 8, 5), (2, 3, 7, 6)]
TELLING = {1: (1, 1, [1, 4, 9]), 3: (1, 2, [2, 4, 9, 10]), 5: (2, 1, [1, 4, 9, 2, 3, 12]),
           7: (1, 3, [9, 10, 12, 3, 4, 9, 12]), 15: (1, 2, [9, 10, 12, 11]), 27: (2, 5, [2, 5, 10, 3, 8, 11, 3, 5]),
           30: (1, 4, [5, 8, 9, 10, 11, 12, 1, 10, 11, 4]), 31: (1, 6, [5, 10, 8, 11, 12, 10, 8]),
           60: (2, 2, [2, 4, 11, 12, 6, 8, 9, 10]), 90: (4, 1, [1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11]),
           128: (1, 1, [7, 8, 11]), 135: (4, 1, [3, 4, 11, 7, 8, 9, 7, 9, 12, 9, 10, 12]),
           252: (2, 1, [2, 4, 9, 2, 9, 10]), 254: (1, 1, [1, 4, 9])}


def edge_of(a, b):
    for e, (p, q) in EDGES.items():
        if {p, q} == {a, b}:
            return e
    raise ValueError


def polygons(config):
    above = {c for c in CORNERS if config >> (c - 1) & 1}
    # The corners kept apart on an ambiguous face: those at or above the level, unless they are the
    # majority (then the ones below, so that no piece has more than six corners).
    apart = above if len(above) <= 4 else set(CORNERS) - above
    links = {}
    for face in FACES:
        crossed = [edge_of(face[i], face[(i + 1) % 4]) for i in range(4)
                   if (face[i] in above) != (face[(i + 1) % 4] in above)]
        if len(crossed) == 2:
            pairs = [tuple(crossed)]
        elif len(crossed) == 4:
            # Diagonal corners on one side: cut each of them off on its own.
            pairs = []
            for i in range(4):
                if face[i] in apart:
                    pairs.append((edge_of(face[i - 1], face[i]), edge_of(face[i], face[(i + 1) % 4])))
        else:
            pairs = []
        for a, b in pairs:
            links.setdefault(a, []).append(b)
            links.setdefault(b, []).append(a)
    polys, seen = [], set()
    for start in sorted(links):
        if start in seen:
            continue
        cycle, prev, cur = [start], None, start
        seen.add(start)
        while True:
            nxt = [e for e in links[cur] if e != prev]
            nxt = nxt[0] if prev is not None else links[cur][0]
            if nxt == start:
                break
            cycle.append(nxt)
            seen.add(nxt)
            prev, cur = cur, nxt
        polys.append(cycle)
    return polys


def entry(k):
    if k in TELLING:
        return TELLING[k]
    if k == 0 or k == 255:
        return (0, 0, [])
    if k >= 128:
        tris = []
        for p in polygons(255 - k):
            tris += [[p[0], p[i], p[i + 1]] for i in range(1, len(p) - 1)]
        return (len(tris), 1, sum(tris, []))
    polys = sorted(polygons(k), key=len)
    sizes = [len(p) for p in polys]
    if all(s == 3 for s in sizes):
        return (len(polys), 1, sum(polys, []))
    if all(s == 4 for s in sizes):
        return (len(polys), 2, sum(polys, []))
    if sizes == [6]:
        p = polys[0]
        return (2, 5, [p[0], p[1], p[2], p[3], p[3], p[4], p[5], p[0]])
    if sizes == [5]:
        p = polys[0]
        return (1, 6 if k in (31, 55, 59) else 3, [p[0], p[1], p[2], p[2], p[3], p[4], p[0]])
    if sizes == [3, 4]:
        return (1, 3, polys[0] + polys[1])
    if sizes == [3, 5]:
        t, p = polys
        return (1, 4, t + [p[0], p[1], p[2], p[2], p[3], p[4], p[0]])
    raise ValueError("configuration %d: pieces %s" % (k, sizes))


root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
rows = []
for k in range(256):
    n, t, edges = entry(k)
    assert len(edges) <= 12, k
    rows.append("    {%d, %d, {%s}}," % (n, t, ", ".join(str(e) for e in edges + [0] * (12 - len(edges)))))
text = ("// The isosurface cube table: groups, type and edges of every corner configuration (written by\n"
        "// tools/maps/gen_cube_table.py; do not edit).\n"
        "#include \"maps/isosurface_mesh.hpp\"\n\nnamespace TSML_Density_Maps {\n\n"
        "const std::array<Cube_Entry, 256> Cube_Table_Data = {{\n" + "\n".join(rows) + "\n}};\n\n"
        "} // namespace TSML_Density_Maps\n")
open(os.path.join(root, "lib", "maps", "src", "cube_table_data.cpp"), "w").write(text)
print("written")
