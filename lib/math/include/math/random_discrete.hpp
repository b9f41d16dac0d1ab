// Discrete and multivariate random deviates: Poisson (three methods), binomial (modal search and
// BTPE), negative binomial, random permutation, multivariate normal from a packed covariance, and the
// log-gamma and binomial probability they use. Conventions as for the continuous deviates.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <span>

namespace TSML_Random {

void random_Poisson(float mean, int& out);
void random_Poisson_Product(float mean, int& out);
// method 2 or 3 as random_Normal_Method (other methods: z = 0, no draw); mode <= 0 plain, >= 1 root form.
void random_Poisson_Normal_Approx(float mean, int method, int mode, int& out);
void random_Binomial_Modal(int n, float p, bool First, int& out);
void random_Binomial_BTPE(int n, float pp, bool First, int& out);
void random_Negative_Binomial(float sk, float p, int& out);
// order[0..n-1] becomes a random ordering of 1..n (n is cut to order.size()).
void random_Permutation(std::span<int> order, int n);
// x = h + L y with L the Cholesky factor of the packed covariance d (upper triangle by columns), kept in
// the packed factor f (lower triangle by columns) between calls with First false. ier = 1: not positive
// semi-definite (negative pivot).
void random_Mv_Normal(int n, std::span<const float> h, std::span<const float> d, std::span<float> f, bool First,
                      std::span<float> x, int& ier);

void Log_Gamma(double x, double& out);
double Log_Gamma(double x);
void Binomial_Probability(int n, float p, int r, float& out);
float Binomial_Probability(int n, float p, int r);

} // namespace TSML_Random
