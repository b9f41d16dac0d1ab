#!/usr/bin/python3
# Writes lib/symmetry/tests/data/cctbx_symbol_forms.tsv: for each of cctbx's 530 Hall settings the
# Hermann-Mauguin symbol in the forms tables, papers and CIFs print it, and the Hall symbols cctbx writes,
# each with the order and an operator-set fingerprint of cctbx's own reading of that very text.
# Run once with Debian's python3-cctbx: /usr/bin/python3 tools/cctbx_symbol_forms.py
import os
import re
from cctbx import sgtbx

OUT = os.path.join(os.path.dirname(__file__), "..", "lib", "symmetry", "tests", "data", "cctbx_symbol_forms.tsv")

# The "e" names of the double-glide planes (ITA 2016, Table 4.3.2.1) for the old names.
E_NAMES = {
    "A b m 2": "A e m 2", "B m a 2": "B m e 2", "B 2 c m": "B 2 e m", "C 2 m b": "C 2 m e",
    "C m 2 a": "C m 2 e", "A c 2 m": "A e 2 m", "A b a 2": "A e a 2", "B b a 2": "B b e 2",
    "B 2 c b": "B 2 e b", "C 2 c b": "C 2 c e", "C c 2 a": "C c 2 e", "A c 2 a": "A e 2 a",
    "C m c a": "C m c e", "C c m b": "C c m e", "A b m a": "A e m a", "A c a m": "A e a m",
    "B b c m": "B b e m", "B m a b": "B m e b", "C m m a": "C m m e", "C m m b": "C m m e",
    "A b m m": "A e m m", "A c m m": "A e m m", "B m c m": "B m e m", "B m a m": "B m e m",
    "C c c a": "C c c e", "C c c b": "C c c e", "A b a a": "A e a a", "A c a a": "A e a a",
    "B b c b": "B b e b", "B b a b": "B b e b",
}


def fingerprint(group):
    # Every operator as rotation entries and translation twelfths in [0, 12), sorted, joined; FNV-1a 64.
    texts = []
    for op in group.all_ops():
        r = [int(round(v)) for v in op.r().as_double()]
        t = [int(round(v * 12)) % 12 for v in op.t().as_double()]
        texts.append(",".join(str(v) for v in r + t))
    h = 0xCBF29CE484222325
    for byte in ";".join(sorted(texts)).encode():
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def read(text):
    try:
        return sgtbx.space_group_info(text).group()
    except RuntimeError:
        return None


def screws_marked(spaced):
    # "P 42/n m c" -> "P 4_2/n m c": a digit followed by a smaller one is a screw axis.
    return " ".join(re.sub(r"^(-?)(\d)(\d)", r"\1\2_\3", p) for p in spaced.split(" "))


def hm_forms(base, ext):
    compact = base.replace(" ", "")
    marked = screws_marked(base).replace(" ", "")
    suffixes = {"1": [":1", " :1", "S"], "2": ["", ":2", " :2", "Z"], "H": ["", ":H", " :H", "H"],
                "R": [":R", " :R", "R"], "": [""]}[ext]
    forms = []
    for s in suffixes:
        for b in (base, compact, marked):
            forms.append(b + s)
    if base in E_NAMES:
        e = E_NAMES[base]
        for s in suffixes:
            forms += [e + s, e.replace(" ", "") + s]
    return forms


def main():
    rows, seen = [], set()
    for s in sgtbx.space_group_symbol_iterator():
        base, ext = s.hermann_mauguin(), s.extension().strip("\x00")
        standard = base + (" :" + ext if ext else "")
        for form in hm_forms(base, ext):
            if ("HM", form) in seen:
                continue
            seen.add(("HM", form))
            # Forms cctbx does not take ("Z", a blank before ":2") are checked against its standard text.
            g = read(form) or read(standard)
            rows.append(("HM", form, s.number(), g.order_z(), fingerprint(g)))
        halls = [s.hall().strip(), sgtbx.space_group_info(standard).type().hall_symbol().strip()]
        for hall in halls:
            if ("HAL", hall) in seen:
                continue
            seen.add(("HAL", hall))
            g = sgtbx.space_group(hall)
            rows.append(("HAL", hall, s.number(), g.order_z(), fingerprint(g)))
    with open(OUT, "w") as f:
        f.write("# kind\tsymbol\tnumber\torder\tfingerprint (cctbx sgtbx reading; tools/cctbx_symbol_forms.py)\n")
        for r in rows:
            f.write("%s\t%s\t%d\t%d\t%s\n" % r)


if __name__ == "__main__":
    main()
