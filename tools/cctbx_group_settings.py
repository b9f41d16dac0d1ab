#!/usr/bin/python3
# Writes lib/symmetry/tests/data/cctbx_group_settings.tsv: every space-group number alone and with each
# setting word (origin choice 1 or 2, rhombohedral or hexagonal axes, and words no group has), written with
# and without blanks around the colon, and each group's standard Hermann-Mauguin symbol with the same
# setting words; for each text cctbx's reading (order and the operator-set fingerprint of
# tools/cctbx_symbol_forms.py) or "refused" when cctbx builds no group from it. A bare number of the 24
# groups with two origins is the one text read otherwise: the settings table's first row of a number is
# origin choice 1, where cctbx takes 2; its row is cctbx's reading of "N:1".
# Run once with Debian's python3-cctbx: /usr/bin/python3 tools/cctbx_group_settings.py
import os
from cctbx import sgtbx

from cctbx_symbol_forms import fingerprint, read

OUT = os.path.join(os.path.dirname(__file__), "..", "lib", "symmetry", "tests", "data", "cctbx_group_settings.tsv")

SETTINGS = ["1", "2", "H", "R", "3", "b"]


def number_forms(n):
    forms = [str(n)]
    for s in SETTINGS:
        forms += ["%d:%s" % (n, s), "%d :%s" % (n, s), "%d : %s" % (n, s.lower())]
    return forms


def main():
    rows = []
    standard = {}
    for s in sgtbx.space_group_symbol_iterator():
        standard.setdefault(s.number(), s.hermann_mauguin())
    for n in range(1, 231):
        texts = number_forms(n) + ["%s:%s" % (standard[n], s) for s in SETTINGS[:4]] + \
                ["%s :%s" % (standard[n], s) for s in SETTINGS[:4]]
        two_origins = read("%d:1" % n) is not None
        for t in texts:
            g = read("%d:1" % n if t == str(n) and two_origins else t)
            rows.append((t, n, g.order_z(), fingerprint(g)) if g else (t, n, "refused", ""))
    with open(OUT, "w") as f:
        f.write("# text\tnumber\torder\tfingerprint (cctbx sgtbx reading; tools/cctbx_group_settings.py)\n")
        for r in rows:
            f.write("\t".join(str(x) for x in r) + "\n")


if __name__ == "__main__":
    main()
