// exp, 10^y, sin, cos and tan for the filter designs, from +, -, *, / alone.
// glibc picks its own versions of these by CPU at load time, and they differ
// in the last bit for some inputs (about one in two thousand of the designs'
// arguments); these give the same bits everywhere. Within about one unit in
// the last place over the designs' ranges; NaN gives NaN.
#pragma once

namespace kelvara {

// e^x; 0 below -708 (where the result would be subnormal), +inf above 709.7.
double portableExp(double x);

// 10^y.
double portablePowTen(double y);

// sin x, cos x and tan x; NaN for |x| >= 2^30, where the reduction by pi/2
// would no longer be accurate (no design comes near).
double portableSin(double x);
double portableCos(double x);
double portableTan(double x);

}  // namespace kelvara
