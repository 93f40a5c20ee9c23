// The least-squares polynomial of order 2 to 9 through the positive counts of
// a one-dimensional spectrum, stored in the spectrum's fit record as
// 6.1, order + 0.1, x-from, x-to, a_0 ... a_k (a_i the coefficient of x^i).
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <span>
#include <vector>

// The highest order a polynomial record is made with.
constexpr int kMaxPolynomialOrder = 9;

// Coefficients a_0 ... a_order of the polynomial that fits the points best in
// the least-squares sense. The normal equations are set up in x centred on
// the middle of the points and scaled to [-1, 1], solved with partial
// pivoting, and the result is brought back to powers of x; on raw powers of
// x (up to x^18 for order 9) they lose all precision away from 0. False when
// there are fewer points than coefficients, the order lies outside
// 0 ... kMaxPolynomialOrder, or the equations are singular.
bool SolvePolynomialLeastSquares(std::span<const double> x, std::span<const double> y, int order,
                                 std::vector<double>& coefficients);

// Walks x from xFrom by the bin width while x <= xTo; only readable counts
// y > 0 take part. 1 when stored (and drawn on dc, range markers through
// markers when given); 0, without a message and with the record unchanged,
// when fewer points than coefficients count or no polynomial can be found.
int FitPolynomial(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, int order, double xFrom, double xTo,
                  CursorPaintingHost* markers = nullptr);
