#!/usr/bin/python3
"""The peer's time for the files of bench/structfiles_bench.cpp: gemmi (python3-gemmi) reading each CIF
file into its small structure (cif.read + make_small_structure_from_block), best of 5 rounds, in ms.
Run beside the benchmark program: tools/cif_bench/gemmi_cif_times.py FILE..."""
import sys
import timeit

import gemmi


def read(path):
    doc = gemmi.cif.read(path)
    for block in doc:
        if block.find_value('_cell_length_a') is not None:
            return gemmi.make_small_structure_from_block(block)
    return None


for path in sys.argv[1:]:
    n = 20
    best = min(timeit.repeat(lambda: read(path), number=n, repeat=5)) / n
    print('%-60s %8.3f ms' % (path, best * 1000.0))
