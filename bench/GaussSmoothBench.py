#!/usr/bin/env python3
"""The scipy side of GaussSmoothBench: scipy.ndimage's Gauss filter on the
same 1024 x 1024 counts, with the same weights (exp(-r^2 / 2 sigma^2) over
r = -h ... h with h = 5 trunc(sigma) + 5, normalised) and zeros outside.
Prints the time per filter and the sum of squares of the result, to hold
against the counter of the C++ benchmark."""
import math
import sys
import timeit

import numpy as np
from scipy import ndimage


def counts():
    y, x = np.mgrid[0:1024, 0:1024].astype(float)
    peak = np.floor(100.0 * np.exp(-((x - 500.0) ** 2 + (y - 300.0) ** 2) / 5000.0))
    return peak + (7 * x.astype(int) + 13 * y.astype(int)) % 10


def main():
    data = counts()
    for sigma in (1.0, 2.0, 5.0):
        h = 5 * int(math.trunc(sigma)) + 5
        run = lambda: ndimage.gaussian_filter(data, sigma, mode="constant", cval=0.0, truncate=h / sigma)
        times = timeit.repeat(run, number=1, repeat=5)
        result = run()
        print("scipy gaussian_filter sigma %.1f (window %d): %8.2f ms   sum of squares %.10e"
              % (sigma, 2 * h + 1, 1000 * min(times), float(np.sum(result * result))))
    sigma, h = 1.0, 10
    r, c = np.mgrid[-h:h + 1, -h:h + 1]
    table = np.exp(-0.5 * (r * r + c * c) / sigma ** 2)
    table /= table.sum()
    start = timeit.default_timer()
    result = ndimage.convolve(data, table, mode="constant", cval=0.0)
    print("scipy convolve 21 x 21 table sigma 1.0:        %8.2f ms   sum of squares %.10e"
          % (1000 * (timeit.default_timer() - start), float(np.sum(result * result))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
