#!/usr/bin/env python3
"""Reads a data file the program exported with numpy.loadtxt and compares it
with the values the test expected, row by row.

Usage: loadtxt_check.py <data file> <delimiter name: tab|semicolon|comma> <expected file>
The expected file holds one row per line, the numbers separated by blanks.
Exit code 0 when they agree to the six digits the file keeps, 1 otherwise,
77 when numpy is not installed.
"""
import sys

try:
    import numpy
except ImportError:
    sys.exit(77)

delimiters = {"tab": "\t", "semicolon": ";", "comma": ","}
data = numpy.loadtxt(sys.argv[1], delimiter=delimiters[sys.argv[2]], ndmin=2)
expected = numpy.loadtxt(sys.argv[3], ndmin=2)
if data.shape != expected.shape:
    print("shape", data.shape, "expected", expected.shape)
    sys.exit(1)
if not numpy.allclose(data, expected, rtol=1e-6, atol=0.0):
    print("values differ:\n", data, "\nexpected:\n", expected)
    sys.exit(1)
sys.exit(0)
