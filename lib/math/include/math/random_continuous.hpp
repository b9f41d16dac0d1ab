// Continuous random deviates: normal (three methods), exponential, Weibull, Cauchy, gamma, chi-square,
// beta, Student's t, generalised inverse Gaussian and von Mises. Each returns its deviate through the
// last argument; routines with `First` keep set-up values between calls of the same thread (pass true
// when a parameter changes). Parameter errors set TSML_Random::Err_Random and leave the output unchanged.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

namespace TSML_Random {

// Read_Random_Seed (math/random_source.hpp) on integer units of the unit registry: the seeds read from
// in_unit (5: standard input), echoed on out_unit (6: standard output; a unit not connected for writing
// echoes there too), the prompt on the console stream (standard output when absent).
void Read_Random_Seed(int in_unit, int out_unit, std::ostream* console = nullptr);

void random_Normal(float& out);
// Method 2 Box-Muller, method 3 ratio of uniforms; any other method writes nothing.
void random_Normal_Method(int method, float& out);
void random_Exponential(float& out);
void random_Weibull(float a, float& out);
void random_Cauchy(float& out);
void random_Gamma(float s, bool First, float& out);
void random_Gamma_Above_One(float s, bool First, float& out);
void random_Gamma_Below_One(float s, bool First, float& out);
void random_Chi_Square(int ndf, bool First, float& out);
void random_Beta(float aa, float bb, bool First, float& out);
void random_Student_t(int m, float& out);
void random_Inverse_Gaussian(float h, float b, bool First, float& out);
void random_von_Mises(float k, bool First, float& out);
// Integral of exp(k cos x) from a to b by the 6-point Gauss-Legendre rule.
void Integral_Exp_Cos(float a, float b, float& result, double k);

} // namespace TSML_Random
