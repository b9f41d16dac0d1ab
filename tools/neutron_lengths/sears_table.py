# The rows of Sears 1992 that python3-cctbx holds (cctbx.eltbx.neutron.neutron_news_1992_table), by
# element-table symbol: the one walk the scripts beside this share. An element that cctbx's table does not
# hold is left out (its look-up answers it with another element's row).
from cctbx.eltbx import neutron

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
           "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu "
           "Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf D").split()


def bound_coherent_lengths(symbols=SYMBOLS):
    """(symbol, complex bound coherent length in fm) for each symbol cctbx holds."""
    for s in symbols:
        try:
            t = neutron.neutron_news_1992_table(s)
        except ValueError:
            continue
        if t.label() == s:
            yield s, t.bound_coh_scatt_length()
