// The transmission of a cylindrical sample bathed in a beam normal to its axis, for every muR: the mean
// over the cross-section of exp(-mu (l_in + l_out)), with the paths in and out of each point along the
// beam and along the scattered ray in the plane normal to the axis (1 for muR 0).
// Error state: nothing here touches an error state.
#pragma once

namespace TSML_Maths {

struct Cylinder_Transmission_Value {
    double A = 1;        // the transmission
    double dlnA_dmu = 0; // d ln A / d(muR)
};

// A and its logarithmic derivative by Gauss-Legendre quadrature over the cross-section (relative error
// below 1e-5 for muR up to 10); muR <= 0 gives 1 and 0. two_theta in degrees.
Cylinder_Transmission_Value Cylinder_Transmission(double muR, double two_theta);

// A alone from a table in two_theta (1 degree steps, four-point interpolation of ln A), made once per
// muR and thread: for the many reflections of one pattern, within 1e-5 of the quadrature.
double Cylinder_Transmission_Tabulated(double muR, double two_theta);

// A and its derivative from a table in muR (0 to 20 in steps of 0.1, four-point interpolation of
// ln A and of its derivative), made once per two_theta and thread: for the reflections of one
// time-of-flight bank, each at its own wavelength; beyond 20 by the quadrature.
Cylinder_Transmission_Value Cylinder_Transmission_At_Angle(double muR, double two_theta);

} // namespace TSML_Maths
