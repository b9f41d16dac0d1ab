// The eleven refinable fields of an atom addressed by one index, in the order the vector is applied:
// 0-2 x, y, z, 3 Biso, 4 occupancy, 5-10 the anisotropic parameters 11, 22, 33, 12, 13, 23.
#pragma once

#include <type_traits>
#include <vector>

#include "atoms/atom_records.hpp"

namespace TSML_Code_Parser::detail {

inline constexpr int Atom_Field_Count = 11;

template <class A> auto Atom_Field(A& a, int f) {
    using F = std::remove_reference_t<decltype((a.Occ))>;
    using C = std::remove_reference_t<decltype((a.Occ_Code))>;
    struct Ref {
        F* value;
        F* sigma;
        F* mult;
        C* code;
    };
    if (f < 3) return Ref{&a.X[f], &a.X_Sigma[f], &a.X_Mult[f], &a.X_Code[f]};
    if (f == 3) return Ref{&a.Biso, &a.Biso_Sigma, &a.Biso_Mult, &a.Biso_Code};
    if (f == 4) return Ref{&a.Occ, &a.Occ_Sigma, &a.Occ_Mult, &a.Occ_Code};
    const int u = f - 5;
    return Ref{&a.U[u], &a.U_Sigma[u], &a.U_Mult[u], &a.U_Code[u]};
}

// f(field, code, multiplier) for the eleven fields of an atom, in the order above.
template <class A, class F> void For_Each_Field(A& a, F&& f) {
    for (int k = 0; k < 3; ++k) f(k, a.X_Code[k], a.X_Mult[k]);
    f(3, a.Biso_Code, a.Biso_Mult);
    f(4, a.Occ_Code, a.Occ_Mult);
    for (int k = 0; k < 6; ++k) f(5 + k, a.U_Code[k], a.U_Mult[k]);
}

// The parameters carried by the fields of the first n atoms (held[p] for p in 1..count).
template <class List> std::vector<char> Held_Parameters(const List& atoms, int n, int count) {
    std::vector<char> held(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < n; ++i)
        For_Each_Field(atoms.Atoms[static_cast<std::size_t>(i)], [&](int, int c, float) {
            if (c >= 1 && c <= count) held[static_cast<std::size_t>(c)] = 1;
        });
    return held;
}

// The code-name number (Atom_Code_Names) of field f.
inline constexpr int Field_Code_Name(int f) { return f + 1; }

} // namespace TSML_Code_Parser::detail
