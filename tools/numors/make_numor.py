#!/usr/bin/env python3
"""Writes numor files of the powder instruments (RK1, RK2 in its three layouts, RK3, RK5, RL3), of the
single-crystal and two-dimensional-detector instruments (RK7, RK8, RL1, RL2, also RL2 files of many frames
and one cut inside its last frame) and the four calibration formats from given values, in the block format the numor module reads: separator lines of ten
equal letters, a count line of 10 I8, text lines, then F16.8 / I8 / I10 data lines. Some reals are written
without a decimal point (eight implied decimals) and blocks end with blank lines, as real files do.

The values given here are the tests' expected values (lib/numors/tests/numor_fixture_values.hpp holds the
same formulas). Run: python3 tools/numors/make_numor.py lib/numors/tests/data
Plain Python; nothing else is needed.
"""
import math
import os
import sys


def sep(kind):
    return kind * 80


def count_line(*ints):
    v = list(ints) + [0] * (10 - len(ints))
    return "".join("%8d" % i for i in v)


def real16(x, implied=False):
    if implied:
        return "%16d" % int(round(x * 1e8))
    return "%16.8f" % x if abs(x) < 1e7 else "%16.6E" % x


def r_block(numor, third=0):
    return [sep("R"), count_line(numor, 0, third)]


def a_block(text, text_lines=()):
    n = len(text)
    lines = [sep("A"), count_line(n, len(text_lines))] + list(text_lines)
    for i in range(0, n, 80):
        lines.append(text[i:i + 80])
    return lines


def s_block(six):
    return [sep("S"), count_line(*six)]


def f_block(values, text_lines=(), implied_every=0):
    lines = [sep("F"), count_line(len(values), len(text_lines))] + list(text_lines)
    for i in range(0, len(values), 5):
        lines.append("".join(real16(v, implied_every and (i + j) % implied_every == 0)
                             for j, v in enumerate(values[i:i + 5])))
    return lines


def i_block(values):
    lines = [sep("I"), count_line(len(values), 0)]
    for i in range(0, len(values), 10):
        lines.append("".join("%8d" % v for v in values[i:i + 10]))
    return lines


def j_block(values):
    lines = [sep("J"), count_line(len(values), 0)]
    for i in range(0, len(values), 8):
        lines.append("".join("%10d" % v for v in values[i:i + 8]))
    return lines


def header_a(instrument):
    # instrument (4), user part (10), date part (18)
    return (instrument.ljust(4) + "userlocal1" + "20-DEC-26 02:48:00")[:32]


def write(path, lines, trailing_blank=True):
    with open(path, "w") as f:
        for l in lines:
            f.write(l + "\n")
        if trailing_blank:
            f.write("\n\n")


def header_ints(n_angles, n_frames, n_cells, principal=1, calc=3, count=31):
    v = [0] * count
    v[3] = principal
    v[4] = n_angles
    v[6] = n_frames
    if count > 8:
        v[8] = calc
    else:
        v[7] = 555  # Int_Codes(1) of RK2 layouts 2 and 3
    if count >= 24:
        v[23] = n_cells
    for k in range(24, min(31, count)):
        v[k] = 100 + k + 1  # Int_Codes(k-23) = 125 .. 131
    return v


def header_reals():
    v = [0.0] * 50
    v[17] = 2.52           # wavelength
    v[6] = 4.5             # RK2 layout 1 scan start (F7)
    v[35], v[36], v[37] = 3.0, 0.05, 150.0  # scan start, step, width (RK3)
    v[45:50] = [10.0, 11.5, 12.25, 13.0, 0.5]
    return v


def rk1(path):
    frames, cells, angles = 10, 25, 2
    data = []
    for f in range(1, frames + 1):
        data += [1000 + f, 2500, 12345 + 100 * (f - 1), 7] + [10 * c + f for c in range(1, cells + 1)]
    lines = (r_block(1234) + a_block(header_a("RK1")) + a_block("RK1 test scan of the generator")
             + s_block([1, 0, 0, 0, 0, 0]) + f_block(header_reals(), implied_every=3)
             + i_block(header_ints(angles, frames, cells)) + i_block(data))
    write(path, lines)


def rk2(path, layout):
    cells = 40
    counts = [500 + 3 * c for c in range(1, cells + 1)]
    lines = r_block(102577 if layout == 1 else 102576) + a_block(header_a("RK2")) + a_block("RK2 layout %d" % layout)
    lines += s_block([1, 0, 0, 0, 0, 0])
    if layout == 1:
        lines += f_block(header_reals()) + i_block(header_ints(2, 1, cells))
        lines += f_block([60000.0, 250000.0, 98765.0, 4500.0, 4600.0])
        lines += i_block(counts)
    elif layout == 2:
        lines += f_block(header_reals()) + i_block(header_ints(0, 1, 0, count=8))
        lines += i_block([250000, 60000, 4500] + counts)
    else:
        hr = [0.0] * 18
        hr[0], hr[1], hr[2] = 250000.0, 60.0, 4.5
        hr[14], hr[15], hr[16], hr[17] = 10.0, 11.5, 12.25, 2.52
        lines += f_block(hr) + i_block(header_ints(0, 1, 0, count=8))
        lines += f_block([float(c) for c in counts])
    write(path, lines)


def rk3(path):
    frames, cells, angles = 3, 16, 2
    lines = r_block(77) + a_block(header_a("RK3")) + a_block("RK3 three frames".ljust(72) + "2theta  ")
    lines += s_block([1, 0, 0, 0, 0, 0]) + i_block(header_ints(angles, frames, cells)) + f_block(header_reals())
    for f in range(1, frames + 1):
        lines += f_block([1000.0 * f, 200.0 + f, 5000.0 + f, 3000.0 + 10 * f, 0.0])
        lines += i_block([f * 100 + c for c in range(1, cells + 1)])
    write(path, lines)


def rk5_counts(theta, b, c):
    a = theta + 15.0 * (b - 1) + 0.125 * (c - 1)
    return int(round(2000.0 + 800.0 * math.sin(0.21 * a) + 300.0 * math.cos(0.05 * a * a / 10.0)))


def rk5(path, numor, theta, monitor):
    f1 = [0.0] * 39
    f1[0], f1[1], f1[4], f1[10], f1[11] = monitor, 120.0, 1.54, theta, theta
    for k in range(30, 39):
        f1[k] = 31.0 + (k - 30)
    lines = r_block(numor) + a_block(header_a("rk5")) + a_block("Title:RK5 pair Subtitle:x")
    lines += s_block([1, 0, 0, 0, 0, 0]) + f_block(f1) + f_block([295.0, 296.0, 297.0])
    for b in range(1, 10):
        lines += i_block([rk5_counts(theta, b, c) for c in range(1, 65)])
    write(path, lines)


def rl3_counts(numor, c):
    return (numor % 7) * 3 + 50 + (c * 37) % 101


def rl3(path, numor, monitor, time, cells=1600, sample=302.5):
    info = ["SAMPLE             : NaCaAlF", "Experimentalist: somebody", "Title : powder",
            "Local Contact: someone", "Proposal: 42"]
    text = "".join(i + "\t" for i in info) + "trailing item without a tab"
    names = lambda n: ["".join(("v%d_%d" % (s, i + j + 1)).ljust(16) for j in range(min(5, n - i)))
                       for i in range(0, n, 5)]
    lines = r_block(numor) + a_block(header_a("RL3")) + a_block(text) + s_block([1, 0, 0, 0, 0, 0])
    sizes = [10, 5, 5, 5, 52, 5]
    for s, n in enumerate(sizes, start=1):
        vals = [float(s * 100 + i + 1) for i in range(n)]
        if s == 1:
            vals[3] = 2.41
        if s == 5:
            vals[50], vals[51] = monitor, time
        if s == 6:
            vals[1:5] = [300.0, 301.0, sample, 4.0]
        lines += f_block(vals, ["names of set %d" % s] + names(n))
    lines += j_block([rl3_counts(numor, c) for c in range(1, cells + 1)])
    write(path, lines)


def calibrations(d):
    with open(os.path.join(d, "cal_rk1.cal"), "w") as f:
        f.write("RK1 calibration of the generator\n")
        f.write(" ".join("%.3f" % (6.0 * i + 0.01 * i) for i in range(25)) + "\n")
        f.write(" ".join("%.3f" % (1.0 + 0.01 * i if i != 7 else -1.0) for i in range(25)) + "\n")
    with open(os.path.join(d, "cal_rk3.cal"), "w") as f:
        f.write("RK3 calibration\nangles\n")
        vals = [0.5 * i for i in range(128)]
        for i in range(0, 128, 6):
            f.write(" ".join("%.2f" % v for v in vals[i:i + 6]) + "\n")
        f.write("zones\n")
        for p in range(64):
            f.write("%d %d %d %d\n" % (1 + p % 3, 128, 129, 256 - p % 5))
        f.write("efficiencies\n")
        for det in range(1, 129):
            e = [1.0 + 0.001 * det + 0.0001 * c for c in range(128)]
            for i in range(0, 126, 6):
                f.write(" ".join("%.5f" % v for v in e[i:i + 6]) + "\n")
            f.write(" ".join("%.5f" % v for v in e[126:128]) + "\n")
    with open(os.path.join(d, "cal_rk5.cal"), "w") as f:
        f.write("# RK5 calibration of the generator\nangles\n\n# bank offsets\n")
        for b in range(1, 10):
            f.write("  %d %.4f\n" % (b, 0.01 * b))
        f.write("effic\n# detector cell efficiency\n")
        for b in range(1, 10):
            for c in (1, 17, 64):
                f.write("%d %d %.4f\n\n" % (b, c, 0.9 + 0.001 * b + 0.0001 * c))
    with open(os.path.join(d, "cal_rl3.cal"), "w") as f:
        n = 1600
        f.write("RL3 cells (%d) of the generator\n" % n)
        pos = [0.1 * i + (0.02 if i % 2 else -0.02) for i in range(n)]
        pos[10], pos[11] = pos[11] + 0.001, pos[10]  # two cells out of order
        for i in range(0, n, 7):
            f.write(" ".join("%.4f" % p for p in pos[i:i + 7]) + "\n")
        eff = [1.0 + 0.0005 * (i % 13) for i in range(n)]
        eff[5] = 0.0
        eff[6] = 2.0
        for i in range(0, n, 9):
            f.write(", ".join("%.4f" % e for e in eff[i:i + 9]) + "\n")


DEFAULT_UB = [[-0.0989455, 0.0045075, -0.1588914],
              [0.0671905, -0.1487497, -0.0460609],
              [-0.1005396, -0.0642365, 0.0607861]]


def sxtal_header_reals():
    """F1 of the single-crystal layout: value k (1-based) is 0.5 k unless named below."""
    v = [0.5 * (k + 1) for k in range(50)]
    v[0:3] = [-1.0, -2.0, -3.0]                 # Hkl_Min
    v[3:8] = [10.0, 20.0, 30.0, 40.0, 50.0]     # phi, chi, omega, gamma, psi
    v[8:17] = [x for row in DEFAULT_UB for x in row]
    v[17] = 1.2                                 # wavelength
    v[21:24] = [1.0, 2.0, 3.0]                  # Hkl_Max
    v[24:27] = [0.01, 0.02, 0.03]               # Delta_Hkl
    v[45:50] = [20.0, 21.0, 22.5, 0.25, 1.5]    # temperatures, voltmeter, field
    return v


def sxtal_frame_values(f, n_angles):
    """time (ms), monitor, total counts, angles (millidegrees) of frame f."""
    return [1000.0 * f, 5000.0 + f, 300.0 + f] + [1000.0 * (f + 0.5 * a) for a in range(1, n_angles + 1)]


def sxtal_counts(f, c):
    return (7 * f + 3 * c) % 1000


def sxtal_header(code, numor, frames, cells, angles, scan="omega   ", area=2):
    ints = header_ints(angles, frames, cells)
    ints[1] = area
    return (r_block(numor) + a_block(header_a(code)) + a_block(("%s generator numor" % code).ljust(72) + scan)
            + (s_block([1, 0, 0, 0, 0, 0]) if code != "RL2" else [])  # an S block begins each RL2 frame
            + i_block(ints) + f_block(sxtal_header_reals(), implied_every=4))


def sxtal(path, code, numor, frames=3, cells=16, angles=2, scan="omega   ", area=2):
    lines = sxtal_header(code, numor, frames, cells, angles, scan, area)
    for f in range(1, frames + 1):
        lines += f_block(sxtal_frame_values(f, angles)) + i_block([sxtal_counts(f, c) for c in range(1, cells + 1)])
    write(path, lines)


def rl2(path, numor, frames, cells, angles=4, cut_last=False):
    lines = sxtal_header("RL2", numor, frames, cells, angles, "q-scan  ")
    for f in range(1, frames + 1):
        frame = s_block([f, 0, 0, 0, 0, 0]) + f_block(sxtal_frame_values(f, angles))
        frame += i_block([sxtal_counts(f, c) for c in range(1, cells + 1)])
        if cut_last and f == frames:
            frame = frame[:len(frame) - 3]
        lines += frame
    write(path, lines, trailing_blank=False)


def main(d):
    os.makedirs(d, exist_ok=True)
    rk1(os.path.join(d, "001234"))
    for layout in (1, 2, 3):
        rk2(os.path.join(d, "rk2_layout%d" % layout), layout)
    rk3(os.path.join(d, "000077"))
    rk5(os.path.join(d, "rk5_a"), 5001, 10.0, 100000.0)
    rk5(os.path.join(d, "rk5_b"), 5002, 18.0, 125000.0)
    for k, (mon, t) in enumerate([(200000.0, 60.0), (210000.0, 60.0), (190000.0, 62.0)]):
        rl3(os.path.join(d, "rl3_%d" % (k + 1)), 125001 + k, mon, t)
    calibrations(d)
    sxtal(os.path.join(d, "rk7_omega"), "RK7", 70001)
    sxtal(os.path.join(d, "rk7_qscan"), "RK7", 70002, angles=4, scan="        ")
    sxtal(os.path.join(d, "rk8_area"), "RK8", 80001)
    sxtal(os.path.join(d, "rk8_point"), "RK8", 80002, area=1)
    sxtal(os.path.join(d, "rl1_area"), "RL1", 90001, angles=1)
    rl2(os.path.join(d, "rl2_frames"), 100001, 10, 64)
    rl2(os.path.join(d, "rl2_cut"), 100002, 4, 64, cut_last=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "lib/numors/tests/data")
