#!/usr/bin/env python3
"""Writes the seed corpus of the profile fuzz target to fuzz/corpus/profile/.

Small scans of two peaks on a sloping background in each layout the profile
readers take (x y and x y sigma text, start-step-end counts, BANK files of
the STD, ESD, ALT and FXYE kinds, a pdCIF loop, a scan followed by a peak
table), a K-alpha doublet, the Bruker RAW fixture of the reader tests, and
broken ones (negative counts, a single point, a truncated bank, a
descending scan, a header xylib's text reader never returned from, a
number xylib's message quoted on a second line). The output is
deterministic. Inputs the fuzzer found faults with are kept in the folder as
well, under names that begin with "find_"; this script leaves them alone.

  fuzz/make_profile_corpus.py
"""
import math
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus", "profile")


def counts(xs, peaks=((18.0, 900.0), (27.5, 400.0)), fwhm=0.25, doublet=False):
    ys = []
    for x in xs:
        y = 120.0 - 1.5 * (x - 10.0)
        for c, h in peaks:
            for pos, scale in ((c, 1.0),) + (((c + 0.05 * c / 20.0, 0.5),) if doublet else ()):
                y += scale * h * math.exp(-4.0 * math.log(2.0) * ((x - pos) / fwhm) ** 2)
        # A fixed ripple in place of noise keeps the seeds deterministic.
        y += 3.0 * math.sin(17.0 * x)
        ys.append(round(y))
    return ys


def grid(start=10.0, step=0.05, n=400):
    return [round(start + i * step, 4) for i in range(n)]


def xy(xs, ys, sigma=False):
    rows = []
    for x, y in zip(xs, ys):
        rows.append(f"{x:.4f} {y}" + (f" {math.sqrt(max(y, 1)):.2f}" if sigma else ""))
    return "\n".join(rows) + "\n"


def bank(kind, xs, ys, declared=None):
    n = len(xs) if declared is None else declared
    start, step = xs[0] * 100.0, (xs[1] - xs[0]) * 100.0
    lines = ["two peaks on a slope"]
    if kind == "STD":
        recs = [ys[i:i + 10] for i in range(0, len(ys), 10)]
        body = ["".join(f"{1:2d}{y:6d}" for y in r) for r in recs]
    elif kind == "ESD":
        recs = [ys[i:i + 5] for i in range(0, len(ys), 5)]
        body = ["".join(f"{float(y):8.1f}{math.sqrt(max(y, 1)):8.2f}" for y in r) for r in recs]
    elif kind == "ALT":
        pts = list(zip(xs, ys))
        recs = [pts[i:i + 4] for i in range(0, len(pts), 4)]
        # F5.4 leaves no room for the leading zero of the standard deviation.
        body = ["".join(f"{x * 100.0:8.2f}{y / 100.0:7.4f}" + f"{math.sqrt(max(y, 1)) / 1000.0:.4f}"[1:]
                        for x, y in r) for r in recs]
    else:  # FXYE
        body = [f"{x * 100.0:.3f} {y} {math.sqrt(max(y, 1)):.3f}" for x, y in zip(xs, ys)]
    suffix = "" if kind == "STD" else " " + kind
    lines.append(f"BANK 1 {n} {len(body)} CONST {start:.2f} {step:.3f} 0 0{suffix}")
    return "\n".join(lines + body) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    xs = grid()
    ys = counts(xs)
    seeds = {
        "xy_two_peaks": xy(xs, ys),
        "xye_with_sigma": "# 2theta counts sigma\n" + xy(xs, ys, sigma=True),
        "start_step_end": f"{xs[0]:.2f} {xs[1] - xs[0]:.2f} {xs[-1]:.2f}\n"
        + "\n".join(" ".join(f"{y:7d}" for y in ys[i:i + 10]) for i in range(0, len(ys), 10)) + "\n",
        "bank_std": bank("STD", xs, ys),
        "bank_esd": bank("ESD", xs, ys),
        "bank_alt": bank("ALT", xs, ys),
        "bank_fxye": bank("FXYE", xs, ys),
        "bank_truncated": bank("ESD", xs, ys, declared=len(xs) + 40),
        "pdcif_loop": "data_scan\n_diffrn_radiation_wavelength 1.5406\nloop_\n_pd_meas_2theta_scan\n"
        "_pd_meas_intensity_total\n" + xy(xs, ys),
        "scan_then_peak_table": xy(xs, ys) + "\n peak  2theta  height\n 1  18.000  900\n 2  27.500  400\n",
        "cu_doublets": "# Cu K-alpha-1 1.540598 K-alpha-2 1.544426\n"
        + xy(xs, counts(xs, doublet=True)),
        "negative_counts": xy(xs, [y if i != 57 else -5 for i, y in enumerate(ys)]),
        "single_point": "18.0 900\n",
        "descending": xy(list(reversed(xs)), list(reversed(ys))),
        # xylib's text reader never returned from this one (a fuzzing find).
        "lammps_header": "LAMMPS (121\n" + xy(xs[1:200], ys[1:200]),
        # xylib's message on this one quoted the line after a line break (a fuzzing find).
        "numeric_overflow": xy(xs[:170], ys[:170]) + "18E9000 109\n" + xy(xs[171:], ys[171:]),
    }
    for name, text in seeds.items():
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)
    # The binary path: the Bruker RAW fixture of the reader tests.
    shutil.copyfile(os.path.join(ROOT, "tests", "data", "pattern", "cubic_cu_doublets.raw"),
                    os.path.join(OUT, "bruker_raw"))


if __name__ == "__main__":
    main()
