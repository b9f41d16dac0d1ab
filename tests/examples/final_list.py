"""The refined values and su of a crvk run, read from its .out's final list."""
import os, re


def refined(work, code):
    """{name: (value, su)} of the final list in work/code.out."""
    t = open(os.path.join(work, code + '.out'), errors='replace').read()
    t = t[t.index('FINAL VALUES AND SIGMA'):]
    return {m.group(1): (float(m.group(2)), float(m.group(3)))
            for m in re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s+(\S+)\s*\)', t)}
