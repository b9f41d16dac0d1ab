// The one first-order propagation of the suite: a derived value's standard uncertainty (or the covariance
// of two of them) from its first derivatives by the quantities it is made of and their full covariance.
// Every derived su (distances and angles, atoms of rigid and TLS groups, coordinates from symmetry modes,
// bond-valence sums, magnetic moments, the magnetisation) goes through it, with its caller's numbering of
// the quantities (refined parameters, atoms' coordinates, cell parameters).
// Error state: none.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Tessera {

// The first derivatives of a derived value by the quantities numbered k (any int the caller chooses);
// a quantity given twice adds its derivatives.
struct Linear_Terms {
    std::vector<std::pair<int, double>> terms;

    void add(int k, double d) {
        if (d == 0.0) return;
        for (auto& t : terms)
            if (t.first == k) {
                t.second += d;
                return;
            }
        terms.emplace_back(k, d);
    }
    // Adds f times every derivative of other (a value made of other).
    void add(const Linear_Terms& other, double f) {
        for (const auto& t : other.terms) add(t.first, f * t.second);
    }
    bool empty() const { return terms.empty(); }
};

// p' V q with V(k, l) the covariance of quantities k and l; size, when given, gets the sum of the terms'
// magnitudes (what the rounding of the sum is measured against).
double First_Order_Covariance(const Linear_Terms& p, const Linear_Terms& q, const std::function<double(int, int)>& covariance,
                              double* size = nullptr);

// sqrt(p' V p). A value whose terms cancel to their rounding (fixed by construction or by the symmetry)
// has uncertainty 0.
double First_Order_Sigma(const Linear_Terms& p, const std::function<double(int, int)>& covariance);

} // namespace Tessera
