#!/usr/bin/env python3
"""Writes regressions.json: spectra, fit ranges and the expected coefficients
of the four regression fits, computed with scipy and numpy on the same points
that the fit kernels use. Run it again after changing a case:

    python3 tests/data/fits/make_regression_fixtures.py

Needs numpy and scipy (Debian: python3-numpy, python3-scipy). The tests read
only the JSON file.

The kernels walk x from x-from by the bin width (repeated addition) while
x <= x-to and read the bin nearest to each x; a point counts when its
linearised pair exists: ln x needs x > 0, ln y needs y > 0. The cases below
keep x-from on a bin centre, so the walk meets each bin centre once.
"""
import json
import math
import os

import numpy as np
from scipy import stats

KINDS = {"linear": 1, "logarithmic": 2, "exponential": 3, "power": 4}


def walk(minimum, bin_width, counts, x_from, x_to):
    x = x_from
    while x <= x_to:
        channel = int(math.floor((x - minimum) / bin_width + 0.5))
        if 0 <= channel < len(counts):
            yield x, counts[channel]
        x += bin_width


def linearised(kind, points):
    xs, ys = [], []
    for x, y in points:
        if kind in ("logarithmic", "power") and not x > 0:
            continue
        if kind in ("exponential", "power") and not y > 0:
            continue
        xs.append(math.log(x) if kind in ("logarithmic", "power") else x)
        ys.append(math.log(y) if kind in ("exponential", "power") else y)
    return np.array(xs), np.array(ys)


def case(name, kind, minimum, maximum, bin_width, counts, x_from, x_to):
    points = list(walk(minimum, bin_width, counts, x_from, x_to))
    X, Y = linearised(kind, points)
    fit = stats.linregress(X, Y)
    slope, intercept = np.polyfit(X, Y, 1)
    # Two independent solvers must agree before the values become a fixture.
    assert math.isclose(slope, fit.slope, rel_tol=1e-9, abs_tol=1e-12), name
    assert math.isclose(intercept, fit.intercept, rel_tol=1e-9, abs_tol=1e-12), name
    a = math.exp(fit.intercept) if kind in ("exponential", "power") else fit.intercept
    return {
        "name": name,
        "kind": KINDS[kind],
        "min": minimum,
        "max": maximum,
        "bin": bin_width,
        "counts": [float(c) for c in counts],
        "xFrom": x_from,
        "xTo": x_to,
        "points": int(len(X)),
        "a": float(a),
        "b": float(fit.slope),
        "r": float(fit.rvalue ** 2),
    }


def main():
    rng = np.random.default_rng(20261219)
    cases = []

    x = np.arange(0.0, 20.0, 1.0)
    y = 3.5 + 1.25 * x + rng.normal(0.0, 0.8, x.size)
    cases.append(case("linear, noisy line over the whole axis", "linear", 0.0, 19.0, 1.0, y, 0.0, 19.0))
    cases.append(case("linear, part of the axis", "linear", 0.0, 19.0, 1.0, y, 4.0, 13.0))

    x = np.arange(-3.0, 17.0, 1.0)
    y = 2.0 + 3.0 * np.log(np.where(x > 0, x, 1.0)) + rng.normal(0.0, 0.1, x.size)
    cases.append(case("logarithmic, x <= 0 left out", "logarithmic", -3.0, 16.0, 1.0, y, -3.0, 16.0))

    x = np.arange(0.0, 15.5, 0.5)
    y = 2.0 * np.exp(0.3 * x) * (1.0 + rng.normal(0.0, 0.05, x.size))
    y[4] = 0.0
    y[9] = -1.5
    cases.append(case("exponential, counts <= 0 left out", "exponential", 0.0, 15.0, 0.5, y, 0.0, 15.0))

    x = np.arange(-2.0, 30.0, 1.0)
    y = 1.5 * np.power(np.where(x > 0, x, 1.0), 1.7) * (1.0 + rng.normal(0.0, 0.03, x.size))
    y[x == 7.0] = 0.0
    cases.append(case("power, x <= 0 and counts <= 0 left out", "power", -2.0, 29.0, 1.0, y, -2.0, 29.0))

    x = np.arange(100.0, 300.0, 2.0)
    y = 40.0 - 0.07 * x + rng.normal(0.0, 2.0, x.size)
    cases.append(case("linear, falling, bin width 2 away from 0", "linear", 100.0, 298.0, 2.0, y, 120.0, 280.0))

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "regressions.json")
    with open(out, "w") as f:
        json.dump({"generator": "make_regression_fixtures.py (scipy.stats.linregress, numpy.polyfit)",
                   "cases": cases}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
