// The stored fit of a one-dimensional spectrum (its fit array, Fit) read as a
// function of x. Element 0 is the kind code: its integer part names the kind
// (1 linear, 2 logarithmic, 3 exponential, 4 power, 5 Gauss with offset,
// 6 polynomial); 0.1 is added when storing so that truncation is reliable.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <cstdint>

enum : int {
    FIT_LINEAR = 1,
    FIT_LOGARITHMIC = 2,
    FIT_EXPONENTIAL = 3,
    FIT_POWER = 4,
    FIT_GAUSS = 5,
    FIT_POLYNOMIAL = 6,
};

// Places in a regression record: code, a, b, r, x-from, x-to.
enum : int {
    FIT_REGRESSION_A = 1,
    FIT_REGRESSION_B = 2,
    FIT_REGRESSION_R = 3,
    FIT_REGRESSION_XFROM = 4,
    FIT_REGRESSION_XTO = 5,
    FIT_REGRESSION_SIZE = 6,
};

// Places in a Gauss record: code, position, height, sigma, x-from, x-to,
// offset, left edge x, right edge x. Records set by a module may stop after
// the offset.
enum : int {
    FIT_GAUSS_POSITION = 1,
    FIT_GAUSS_HEIGHT = 2,
    FIT_GAUSS_SIGMA = 3,
    FIT_GAUSS_XFROM = 4,
    FIT_GAUSS_XTO = 5,
    FIT_GAUSS_OFFSET = 6,
    FIT_GAUSS_LEFT_EDGE = 7,
    FIT_GAUSS_RIGHT_EDGE = 8,
    FIT_GAUSS_SIZE = 9,
};

// Places in a polynomial record: code, order + 0.1, x-from, x-to, then the
// coefficient of x^i at FIT_POLYNOMIAL_COEFFICIENTS + i.
enum : int {
    FIT_POLYNOMIAL_ORDER = 1,
    FIT_POLYNOMIAL_XFROM = 2,
    FIT_POLYNOMIAL_XTO = 3,
    FIT_POLYNOMIAL_COEFFICIENTS = 4,
};

// The stored code of a kind: the kind plus 0.1.
constexpr double FitCode(int kind) { return kind + 0.1; }

// The kind of the record (integer part of element 0); 0 for an empty record.
int FitKind(const CDoubleArray& fit);

// True when the record holds every value its kind reads: a regression its
// two coefficients, a Gauss record its position, height, sigma and offset, a
// polynomial all its coefficients. Records of other kinds evaluate to x and
// are complete when they name a kind.
bool IsCompleteFitRecord(const CDoubleArray& fit);

// True when the record is a complete fit of one of the six kinds: what
// SUBTRACTFIT can subtract.
bool HasFitRecord(const CDoubleArray& fit);

// The stored fit's value at x. a and b are the regression coefficients (the
// caller passes elements 1 and 2); the Gauss and polynomial records are read
// from the spectrum. NaN for an incomplete record.
double EvaluateFit(const CVarnexDocSpectrum& spectrum, double x, double a, double b);
