#!/usr/bin/python3
"""Writes small PANalytical export files (UDF and XRDML, the layouts xylib reads too) for the reader's
tests and converts each with xylib's xyconv (Debian libxy-bin), whose two-column output is committed
beside them as the independent reading.

    /usr/bin/python3 tools/panalytical_files/make_panalytical.py refine/data/tests/data/panalytical
"""
import math
import os
import subprocess
import sys


def counts(n, seed):
    return [int(150 + 4000 * math.exp(-((i - n / 3) / (n / 15)) ** 2) + (seed * i) % 23) for i in range(n)]


def write_udf(path, start, step, y):
    end = start + step * (len(y) - 1)
    head = ["SampleIdent,synthetic ,/", "Title1,Synthetic scan ,/", "Title2, ,/", "DiffrType,PW1710,/",
            "DiffrNumber,1,/", "Anode,Cu,/", "LabdaAlpha1,     1.54060,/", "LabdaAlpha2,     1.54439,/",
            "RatioAlpha21,     0.50000,/", "DivergenceSlit,1,/", "MonochromatorUsed,YES ,/",
            "GeneratorVoltage,40,/", "TubeCurrent,30,/", "FileDateTime, 1-Jan-2000 12:00,/",
            "DataAngleRange,  %9.4f,  %9.4f,/" % (start, end), "ScanStepSize,    %.3f,/" % step,
            "ScanType,CONTINUOUS,/", "ScanStepTime,    1.00,/", "RawScan"]
    lines = []
    for i in range(0, len(y), 8):
        chunk = y[i:i + 8]
        lines.append(",".join(f"{v:8d}" for v in chunk) + ("," if i + 8 < len(y) else "/"))
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(head + lines) + "\n")


def write_xrdml(path, start, end, scans):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.0" status="Completed">',
           '  <xrdMeasurement measurementType="Scan" status="Completed">',
           '    <usedWavelength intended="K-Alpha 1">',
           '      <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>',
           '      <kAlpha2 unit="Angstrom">1.5444260</kAlpha2>',
           '      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>',
           '    </usedWavelength>']
    for y in scans:
        out += ['    <scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">',
                '      <dataPoints>',
                '        <positions axis="2Theta" unit="deg">',
                f'          <startPosition>{start:.6f}</startPosition>',
                f'          <endPosition>{end:.6f}</endPosition>',
                '        </positions>',
                '        <commonCountingTime unit="seconds">1.00</commonCountingTime>',
                '        <intensities unit="counts">' + " ".join(str(v) for v in y) + '</intensities>',
                '      </dataPoints>',
                '    </scan>']
    out += ['  </xrdMeasurement>', '</xrdMeasurements>']
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_udf(f"{out}/scan.udf", 10.0, 0.02, counts(1003, 7))
    write_xrdml(f"{out}/one.xrdml", 5.0, 45.0, [counts(2001, 3)])
    write_xrdml(f"{out}/two.xrdml", 20.0, 30.0, [counts(1000, 3), counts(1000, 11)])
    subprocess.run(["xyconv", "-t", "philips_udf", f"{out}/scan.udf", f"{out}/scan.xy"], check=True)
    # xylib gives each scan of a file as a block: the single-scan file is the read-back.
    subprocess.run(["xyconv", "-t", "xrdml", f"{out}/one.xrdml", f"{out}/one.xy"], check=True)
    print("written", out)


if __name__ == "__main__":
    main()
