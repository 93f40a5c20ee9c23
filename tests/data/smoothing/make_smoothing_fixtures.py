#!/usr/bin/env python3
"""Expected results of the smoothing kernels, computed with numpy/scipy.

Writes smoothing_cases.json beside this script. Each case holds the binning,
the input counts (x fastest), the kernel and its parameter, and the expected
counts after smoothing into a cleared spectrum of the same binning. The
weights are formed here from their definitions (binomial coefficients from
exact integers or from products in decimal arithmetic, normal densities from
scipy.stats), and the smoothing itself is a convolution or correlation of
scipy.ndimage with zeros outside the spectrum, so the kernels' walks by world
value are checked against plain array arithmetic.

Regenerate (needs python3-numpy and python3-scipy):
    /usr/bin/python3 tests/data/smoothing/make_smoothing_fixtures.py
"""
import json
import math
import os
from decimal import Decimal, getcontext

import numpy as np
from scipy import ndimage, special, stats

getcontext().prec = 60

BINNING_1D = {"xmin": -2.0, "xmax": 3.75, "xbin": 0.25}  # 24 channels
BINNING_2D = {"xmin": -1.0, "xmax": 4.0, "xbin": 0.5,      # 11 columns
              "ymin": 10.0, "ymax": 17.0, "ybin": 1.0}     # 8 rows
BINNING_1D_LONG = {"xmin": 0.0, "xmax": 399.0, "xbin": 1.0}  # 400 channels


def window(size):
    """The odd window of the mean and binomial kernels, at least 3."""
    if size % 2 == 0:
        size += 1
    return max(size, 3)


def gauss_window(sigma):
    k = 10 * int(math.trunc(sigma)) + 10
    if k % 2 == 0:
        k += 1
    return max(k, 3)


def generalised_factorial(x):
    """x (x-1) ... down to the first factor <= 0.5, in decimal arithmetic."""
    result = Decimal(1)
    x = Decimal(x)
    while x > Decimal("0.5"):
        result *= x
        x -= 1
    return result


def counts_1d(n, seed):
    rng = np.random.RandomState(seed)
    values = rng.randint(0, 10, size=n).astype(float)
    values[rng.rand(n) < 0.3] = 0.0
    values[n // 3] = 250.0
    return values


def counts_2d(ny, nx, seed):
    rng = np.random.RandomState(seed)
    values = rng.randint(0, 10, size=(ny, nx)).astype(float)
    values[rng.rand(ny, nx) < 0.3] = 0.0
    values[ny // 2, nx // 3] = 400.0
    values[0, nx - 1] = 37.5
    return values


def mean_1d(values, size):
    n = window(size)
    return ndimage.correlate1d(values, np.full(n, 1.0 / n), mode="constant", cval=0.0)


def binomial_1d(values, size):
    n = window(size)
    m = n - 1
    # Exact integers, then one correctly rounded division per weight.
    weights = np.array([special.comb(m, i, exact=True) / 2 ** m for i in range(n)])
    return ndimage.convolve1d(values, weights, mode="constant", cval=0.0)


def gauss_1d(values, sigma):
    k = gauss_window(sigma)
    h = k // 2
    weights = stats.norm.pdf(np.arange(k), loc=h + 1, scale=sigma)
    # A value at p goes to p + i - (h + 1) with weight i.
    full = np.convolve(values, weights)
    return full[h + 1:h + 1 + len(values)]


def mean_2d(values, size):
    n = window(size)
    return ndimage.correlate(values, np.full((n, n), 1.0 / (n * n)), mode="constant", cval=0.0)


def binomial_2d(values, size):
    n = window(size)
    h = n // 2
    m = n - 1
    fm = generalised_factorial(m)
    table = []
    for r in range(-h, h + 1):
        row = []
        for c in range(-h, h + 1):
            k = Decimal(math.sqrt(r * r + c * c)) + h
            row.append(fm / (generalised_factorial(k) * generalised_factorial(m - k)))
        table.append(row)
    total = sum(sum(row) for row in table)
    weights = np.array([[float(w / total) for w in row] for row in table])
    return ndimage.convolve(values, weights, mode="constant", cval=0.0)


def gauss_2d(values, sigma):
    k = gauss_window(sigma)
    h = k // 2
    r, c = np.mgrid[-h:h + 1, -h:h + 1]
    weights = stats.norm.pdf(np.hypot(r, c) + h, loc=h, scale=sigma)
    weights /= weights.sum()
    return ndimage.convolve(values, weights, mode="constant", cval=0.0)


def contour_2d(values, passes):
    stencil = np.array([[0.0, 0.125, 0.0], [0.125, 0.5, 0.125], [0.0, 0.125, 0.0]])
    v = values.copy()
    for _ in range(passes):
        # Row 0 is its own lower neighbour, zeros lie above the last row,
        # an edge column is its own missing neighbour.
        padded = np.vstack([v[:1], v, np.zeros((1, v.shape[1]))])
        padded = np.hstack([padded[:, :1], padded, padded[:, -1:]])
        v = ndimage.correlate(padded, stencil, mode="constant", cval=0.0)[1:-1, 1:-1]
    return v


def case(name, kernel, param, binning, values, expected):
    return {
        "name": name,
        "kernel": kernel,
        "param": param,
        "dims": values.ndim,
        "binning": binning,
        "nx": int(values.shape[-1]),
        "ny": int(values.shape[0]) if values.ndim == 2 else 0,
        "input": [float(v) for v in values.ravel()],
        "expected": [float(v) for v in np.asarray(expected).ravel()],
    }


def main():
    one = counts_1d(24, 7)
    long_one = np.zeros(400)
    long_one[[0, 150, 199, 200, 260, 399]] = [5.0, 100.0, 3.0, 8.0, 1e6, 2.0]
    two = counts_2d(8, 11, 11)
    cases = []
    for size in (2, 5):
        cases.append(case("mean 1D size %d" % size, "mean", size, BINNING_1D, one, mean_1d(one, size)))
    for size in (3, 6):
        cases.append(case("binomial 1D size %d" % size, "binomial", size, BINNING_1D, one,
                          binomial_1d(one, size)))
    for size in (173, 1201):
        cases.append(case("binomial 1D size %d" % size, "binomial", size, BINNING_1D_LONG, long_one,
                          binomial_1d(long_one, size)))
    for sigma in (0.5, 1.0, 1.7):
        cases.append(case("gauss 1D sigma %g" % sigma, "gauss", sigma, BINNING_1D, one, gauss_1d(one, sigma)))
    for size in (3, 4):
        cases.append(case("mean 2D size %d" % size, "mean", size, BINNING_2D, two, mean_2d(two, size)))
    for size in (3, 5, 173):
        cases.append(case("binomial 2D size %d" % size, "binomial", size, BINNING_2D, two,
                          binomial_2d(two, size)))
    for sigma in (0.8, 1.3):
        cases.append(case("gauss 2D sigma %g" % sigma, "gauss", sigma, BINNING_2D, two, gauss_2d(two, sigma)))
    for passes in (1, 3):
        cases.append(case("contour 2D passes %d" % passes, "contour", passes, BINNING_2D, two,
                          contour_2d(two, passes)))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "smoothing_cases.json")
    # One case per line keeps the file small and its diffs readable.
    with open(out, "w") as f:
        f.write('{"generator": "tests/data/smoothing/make_smoothing_fixtures.py",\n "cases": [\n')
        f.write(",\n".join("  " + json.dumps(c) for c in cases))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
