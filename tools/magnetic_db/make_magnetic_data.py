#!/usr/bin/python3
"""Writes magnetic_data.txt, the data base of the 1651 magnetic space groups, from the BNS/OG
tables that the Debian package python3-pymatgen ships (symm_data_magnetic.sqlite).

Standard library only. Run it with the system interpreter, /usr/bin/python3. The file goes to
<install>/Docs/magnetic_data.txt, <install> being $CORVALIN, or $HOME/.zevra when CORVALIN is
not set; a NOTICE file with the source's credit text is written beside it.

  make_magnetic_data.py [--if-missing] [--output FILE] [--source SQLITE]
"""
import argparse
import os
import sqlite3
import sys

DEFAULT_SOURCE = "/usr/lib/python3/dist-packages/pymatgen/symmetry/symm_data_magnetic.sqlite"
LIMITS = {"ops": 96, "latt": 6, "sites": 27, "pos": 96}


def signed(blob):
    return [b - 256 if b > 127 else b for b in blob]


def install_dir():
    value = os.environ.get("CORVALIN", "").strip()
    if value:
        return value
    return os.path.join(os.path.expanduser("~"), ".zevra")


def quote(text):
    if '"' in text:
        raise ValueError("a text of the source holds a double quote: %r" % text)
    return '"%s"' % text


def point_table(con):
    """The 48 non-hexagonal then the 24 hexagonal point operators, numbered from 1."""
    rows = con.execute("select idx, hex, symbol, matrix, string from point_operators").fetchall()
    tables = {}
    for hexagonal in (0, 1):
        part = sorted((r for r in rows if r[1] == hexagonal), key=lambda r: r[0])
        tables[hexagonal] = []
        for n, (idx, _, symbol, matrix, xyz) in enumerate(part, start=1):
            if idx + 1 != n:
                raise ValueError("point operators not numbered in order")
            rot = [int(v) for v in matrix.split(",")]
            tables[hexagonal].append((n, symbol, xyz, rot))
    if len(tables[0]) != 48 or len(tables[1]) != 24:
        raise ValueError("expected 48 + 24 point operators")
    return tables


def decode_ops(blob):
    v = signed(blob)
    if len(v) % 6:
        raise ValueError("operator blob length")
    return [v[i:i + 6] for i in range(0, len(v), 6)]


def decode_lattice(blob):
    v = signed(blob)
    if len(v) % 4:
        raise ValueError("lattice blob length")
    return [v[i:i + 4] for i in range(0, len(v), 4)]


def decode_wyckoff(blob):
    v = signed(blob)
    if not v:
        return []
    count, i, sites = v[0], 1, []
    for _ in range(count):
        npos, factor = v[i], v[i + 1]
        i += 2
        positions = [v[i + 22 * p:i + 22 * p + 22] for p in range(npos)]
        i += 22 * npos
        sites.append((npos, factor, positions))
    if i != len(v):
        raise ValueError("Wyckoff blob length")
    return sites


def column_to_rows(m):
    return [[m[0], m[3], m[6]], [m[1], m[4], m[7]], [m[2], m[5], m[8]]]


def same_translation(num_a, den_a, num_b, den_b):
    return all((a * den_b - b * den_a) % (den_a * den_b) == 0 for a, b in zip(num_a, num_b))


def order_general_position(ops, positions, points, label):
    """Site 1 written in operator order: position k has W = R(op k) and t = t(op k) mod 1. A grey
    group lists only half the operators' count; each position goes to the first matching operator."""
    slots = {}
    for pos in positions:
        rot = column_to_rows(pos[4:13])
        match = None
        for k, op in enumerate(ops):
            if k in slots:
                continue
            if points[op[0] - 1][3] == sum(rot, []) and same_translation(pos[0:3], pos[3], op[1:4], op[4]):
                match = k
                break
        if match is None:
            raise ValueError("%s: a general position matches no operator" % label)
        slots[match] = pos
    return [slots[k] for k in sorted(slots)]


def letter(site, count):
    n = count - site  # site 1 is the general position, the last site is "a"
    return "A" if n == 26 else chr(ord("a") + n)


def description(out, ops_blob, latt_blob, wyck_blob, points, label):
    ops = decode_ops(ops_blob)
    latt = decode_lattice(latt_blob)
    sites = decode_wyckoff(wyck_blob)
    if len(ops) > LIMITS["ops"] or len(latt) > LIMITS["latt"] or len(sites) > LIMITS["sites"]:
        raise ValueError("%s: a count above its limit" % label)
    if sites:
        sites[0] = (sites[0][0], sites[0][1], order_general_position(ops, sites[0][2], points, label))
    out.append("%d" % len(ops))
    out.append(" ".join(" ".join(str(x) for x in op) for op in ops))
    out.append("%d" % len(latt))
    out.append(" ".join(" ".join(str(x) for x in v) for v in latt))
    out.append("%d" % len(sites))
    for s, (npos, factor, positions) in enumerate(sites, start=1):
        if npos > LIMITS["pos"]:
            raise ValueError("%s: too many positions" % label)
        out.append("%d %d %s" % (npos, factor * npos, quote(letter(s, len(sites)))))
        for pos in positions:
            out.append(" ".join(str(x) for x in pos))
    return len(ops), len(latt), [(s[0], s[1] * s[0]) for s in sites]


def generate(source):
    con = sqlite3.connect("file:%s?mode=ro" % source, uri=True)
    tables = point_table(con)
    out = []
    for hexagonal in (0, 1):
        for n, symbol, xyz, rot in tables[hexagonal]:
            out.append("%d %s %s %s" % (n, quote(symbol), quote(xyz), " ".join(str(x) for x in rot)))
    rows = con.execute(
        "select magtype, BNS1, BNS2, BNS_label, OG1, OG2, OG3, OG_label, OG_BNS_transform, "
        "BNS_symops, BNS_lattice, BNS_Wyckoff, OG_symops, OG_lattice, OG_Wyckoff from space_groups "
        "order by BNS1, BNS2").fetchall()
    if len(rows) != 1651:
        raise ValueError("expected 1651 groups, the source has %d" % len(rows))
    for row in rows:
        mtype, b1, b2, bns_label, o1, o2, o3, og_label, transform = row[:9]
        label = "BNS %d.%d" % (b1, b2)
        points = tables[1 if 143 <= b1 <= 194 else 0]
        out.append("%d %d %s %s %d %d %d %s %s" % (b1, b2, quote("%d.%d" % (b1, b2)), quote(bns_label),
                                                   o1, o2, o3, quote("%d.%d.%d" % (o1, o2, o3)), quote(og_label)))
        out.append("%d" % mtype)
        if mtype == 4:
            values = signed(transform)
            if len(values) != 13:
                raise ValueError("%s: OG-BNS transformation of %d values" % (label, len(values)))
            out.append(" ".join(str(x) for x in values))
        bns = description(out, row[9], row[10], row[11], points, label)
        if mtype == 4:
            og = description(out, row[12], row[13], row[14], points, label + " (OG)")
            if og[0] != bns[0] or og[2] != bns[2]:
                raise ValueError("%s: BNS and OG descriptions differ in their counts" % label)
    credit = con.execute("select credit from credit").fetchone()[0]
    con.close()
    return "\n".join(out) + "\n", credit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--if-missing", action="store_true", help="do nothing when the file exists")
    parser.add_argument("--output", help="file to write (default <install>/Docs/magnetic_data.txt)")
    parser.add_argument("--source", default=DEFAULT_SOURCE, help="the sqlite table of the magnetic groups")
    args = parser.parse_args()
    target = args.output or os.path.join(install_dir(), "Docs", "magnetic_data.txt")
    if args.if_missing and os.path.isfile(target):
        return 0
    if not os.path.isfile(args.source):
        print("make_magnetic_data: source table not found: %s (install python3-pymatgen)" % args.source,
              file=sys.stderr)
        return 1
    text, credit = generate(args.source)
    folder = os.path.dirname(os.path.abspath(target))
    os.makedirs(folder, exist_ok=True)
    partial = target + ".partial"
    with open(partial, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    os.replace(partial, target)
    with open(os.path.join(folder, "magnetic_data.NOTICE"), "w", encoding="utf-8") as f:
        f.write("magnetic_data.txt was generated from the magnetic space-group table of python3-pymatgen.\n\n")
        f.write(credit + "\n")
    print("make_magnetic_data: wrote %s" % target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
