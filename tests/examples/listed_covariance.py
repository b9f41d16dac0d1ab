"""The covariance crvk lists (Mat 3): the refined parameters' names and values and the symmetrised inverse
of the normal matrix, read from a run's .out, for the checks that propagate it in numpy."""
import re

import numpy as np


def listed_covariance(out):
    text = open(out).read()
    names, values = [], []
    for m in re.finditer(r'Parameter number\s+(\d+) : (\S+)\s+(\S+)\s*\(', text):
        names.append(m.group(2))
        values.append(float(m.group(3)))
    n = len(names)
    lines = text.split(' ==> Inverse of the LSQ matrix and final list of shifts:')[1].splitlines()[3:3 + n]
    C = np.array([[float(l[4 + 11 * j:15 + 11 * j]) for j in range(n)] for l in lines])
    return names, np.array(values), 0.5 * (C + C.T)
