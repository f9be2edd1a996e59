#!/usr/bin/python3
"""Designs the valve stage's anti-alias coefficient sets and writes dsp/valve/anti_alias_table.cpp.

Each set is a 7th-order elliptic low-pass at N times the host rate with 0.2 dB
passband ripple, passband edge 5/12 of the host rate and either the stopband edge
at 7/12 of the host rate (factors 2 to 16 and 32, the attenuation then follows
from the order) or 69 dB stopband attenuation (factors 17 to 20, the edge then
follows). The sets for factors 2, 4, 20 and 32 are reference values kept
verbatim; the script designs them too and reports how closely it reproduces them,
which checks the rule used for the other sixteen.

Run with Debian's python3-scipy:  /usr/bin/python3 tools/design_anti_alias.py
Pass --check to print the report without rewriting the table.
"""

import argparse
from fractions import Fraction
import math
import pathlib
import sys

import numpy as np
from scipy import signal, special

ORDER = 7
RIPPLE_DB = 0.2
FIXED_ATTENUATION_DB = 69.0
FIXED_ATTENUATION_FACTORS = range(17, 21)
FACTORS = list(range(2, 21)) + [32]

TABLE_PATH = pathlib.Path(__file__).resolve().parent.parent / "dsp" / "valve" / "anti_alias_table.cpp"

# a1..a7 then b0..b3, as decimal texts so they go into the table unchanged.
REFERENCE_SETS = {
    2: ["-2.5932855880520607", "4.471672750712882", "-4.988912909267521", "4.011956258425628",
        "-2.234422637758902", "0.8110663774596027", "-0.15144438544043137",
        "0.006273939023363848", "0.024922266506352812", "0.0543782718414125", "0.07774045566846959"],
    4: ["-5.322431946735952", "12.826392234935547", "-17.994094801297717", "15.80604378702229",
        "-8.672808223376215", "2.7495427216894974", "-0.3885386915588973",
        "0.001209126661615725", "-0.001373758513105418", "0.0023932103465033206",
        "-0.00017603815573696228"],
    20: ["-6.778746559835886", "19.727725086631054", "-31.950338080236158", "31.099841304249924",
         "-18.193489930427567", "5.922665216937701", "-0.8276569595037859",
         "0.0001820478332609868", "-0.0008715360471120645", "0.0015245685167558625",
         "-0.0008350413952642158"],
    32: ["-6.869152631202412", "20.235781766881708", "-33.13997248312013", "32.58524434432718",
         "-19.236420948809084", "6.313005929463159", "-0.8884859745595557",
         "0.00011061910447152687", "-0.0005436922475789257", "0.0009675791742366255",
         "-0.0005345045406981593"],
}


def modulus_from_nome(q):
    """Squared elliptic modulus m for the nome q (theta-function series)."""
    n = np.arange(0, 40)
    num = np.sum(q ** (n * (n + 1)))
    den = 1.0 + 2.0 * np.sum(q ** ((n + 1) ** 2))
    return 16.0 * q * (num / den) ** 4


def nome(m):
    return math.exp(-math.pi * special.ellipkm1(m) / special.ellipk(m))


def prewarped(w):
    """Analogue frequency of a digital one given as a fraction of Nyquist."""
    return math.tan(math.pi * w / 2.0)


def attenuation_for_edges(passband, stopband):
    """Stopband attenuation (dB) an order-7 elliptic design reaches between the two edges.

    Degree equation: the nome of the discrimination modulus is the nome of the
    selectivity modulus raised to the order.
    """
    selectivity_sq = (prewarped(passband) / prewarped(stopband)) ** 2
    discrimination_sq = modulus_from_nome(nome(selectivity_sq) ** ORDER)
    eps_sq = math.expm1(0.1 * math.log(10.0) * RIPPLE_DB)
    return 10.0 * math.log10(1.0 + eps_sq / discrimination_sq)


def stopband_edge_for_attenuation(passband, attenuation_db):
    """Stopband edge (fraction of Nyquist) an order-7 design reaches for the given attenuation."""
    eps_sq = math.expm1(0.1 * math.log(10.0) * RIPPLE_DB)
    discrimination_sq = eps_sq / math.expm1(0.1 * math.log(10.0) * attenuation_db)
    selectivity_sq = modulus_from_nome(nome(discrimination_sq) ** (1.0 / ORDER))
    return 2.0 / math.pi * math.atan(prewarped(passband) / math.sqrt(selectivity_sq))


def design(factor):
    """Returns (a1..a7 + b0..b3, attenuation dB, stopband edge in host-Nyquist units)."""
    passband = 5.0 / (6.0 * factor)
    if factor in FIXED_ATTENUATION_FACTORS:
        attenuation = FIXED_ATTENUATION_DB
        stopband = stopband_edge_for_attenuation(passband, attenuation)
    else:
        stopband = 7.0 / (6.0 * factor)
        attenuation = attenuation_for_edges(passband, stopband)
    b, a = signal.ellip(ORDER, RIPPLE_DB, attenuation, passband)
    assert abs(a[0] - 1.0) < 1e-15
    # The numerator is symmetric (all zeros on the unit circle); keep its first half.
    asym = max(abs(b[j] - b[ORDER - j]) / abs(b[j]) for j in range(4))
    assert asym < 1e-9, f"factor {factor}: numerator not symmetric ({asym})"
    values = [float(v) for v in a[1:]] + [float(v) for v in b[:4]]
    return values, attenuation, stopband * factor


def measured_response(values, factor):
    """Passband ripple (dB), stopband attenuation (dB) and DC gain error of a stored set."""
    a = np.concatenate(([1.0], values[:7]))
    half = np.array(values[7:])
    b = np.concatenate((half, half[::-1]))
    passband = 5.0 / (6.0 * factor)
    w_pass = np.linspace(0.0, passband, 4001)
    _, h_pass = signal.freqz(b, a, worN=w_pass * math.pi)
    gain_pass = 20.0 * np.log10(np.abs(h_pass))
    ripple = gain_pass.max() - gain_pass.min()
    edge = (7.0 / 6.0 if factor not in FIXED_ATTENUATION_FACTORS else
            stopband_edge_for_attenuation(passband, FIXED_ATTENUATION_DB) * factor) / factor
    w_stop = np.linspace(edge, 1.0, 20001)
    _, h_stop = signal.freqz(b, a, worN=w_stop * math.pi)
    attenuation = -20.0 * np.log10(np.abs(h_stop).max())
    # Exact rational sums: both are near 1e-8 at high factors, far below double rounding of the terms.
    dc = sum(Fraction(v) for v in b) / sum(Fraction(v) for v in a)
    return ripple, attenuation, float(dc - 1)


def cpp_literal(value):
    text = repr(float(value))
    return text if ("e" in text or "." in text) else text + ".0"


def table_source(entries):
    lines = [
        "// Generated by tools/design_anti_alias.py (/usr/bin/python3 with python3-scipy); do not edit.",
        "// Rerun the script to regenerate it.",
        "//",
        "// One 7th-order elliptic low-pass per oversampling factor, for N times the host rate:",
        "// 0.2 dB passband ripple up to 5/12 of the host rate and unity gain at DC; stopband",
        "// from 7/12 of the host rate for factors 2 to 16 and 32, 69 dB stopband attenuation",
        "// for factors 17 to 20. Designed with scipy.signal.ellip, the attenuation solved",
        "// through the elliptic degree equation; the odd order gives unity DC gain as",
        "// designed, so the sets are not rescaled. The sets for factors 2, 4, 20 and 32 are",
        "// the reference values, copied verbatim.",
        "// One coefficient set to a line, as the script writes them:",
        "// clang-format off",
        "#include \"dsp/valve/anti_alias_table.h\"",
        "",
        "namespace kelvara {",
        "",
        "const AntiAliasCoefficients antiAliasTable[antiAliasTableSize] = {",
    ]
    for factor, texts, source in entries:
        lines.append(f"    // factor {factor} ({source})")
        lines.append("    {{" + ", ".join(texts[:7]) + "},")
        lines.append("     {" + ", ".join(texts[7:]) + "}},")
    lines += ["};", "", "}  // namespace kelvara", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="report only; leave the table alone")
    args = parser.parse_args()

    entries = []
    worst_reference = 0.0
    print("factor  attenuation(dB)  stopband edge(x host Nyquist)  "
          "measured: ripple(dB)  attenuation(dB)  DC gain - 1   deviation from reference")
    for factor in FACTORS:
        values, attenuation, edge = design(factor)
        if factor in REFERENCE_SETS:
            texts = REFERENCE_SETS[factor]
            reference = [float(t) for t in texts]
            deviation = max(abs(v - r) / abs(r) for v, r in zip(values, reference))
            worst_reference = max(worst_reference, deviation)
            stored = reference
            note = f"{deviation:.2e}"
            source = "reference values"
        else:
            texts = [cpp_literal(v) for v in values]
            stored = values
            note = "-"
            source = "designed"
        ripple, measured_attenuation, dc_error = measured_response(stored, factor)
        print(f"{factor:6d}  {attenuation:15.2f}  {edge:29.4f}  "
              f"{ripple:20.4f}  {measured_attenuation:15.2f}  {dc_error:11.2e}   {note}")
        entries.append((factor, texts, source))

    print(f"largest relative deviation of the designed sets from the reference sets: {worst_reference:.2e}")
    if worst_reference > 1e-6:
        print("the design rule no longer reproduces the reference sets", file=sys.stderr)
        return 1
    if not args.check:
        TABLE_PATH.write_text(table_source(entries))
        print(f"wrote {TABLE_PATH}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
