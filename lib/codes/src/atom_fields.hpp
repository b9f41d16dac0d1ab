// The eleven refinable fields of an atom addressed by one index, in the order the vector is applied:
// 0-2 x, y, z, 3 Biso, 4 occupancy, 5-10 the anisotropic parameters 11, 22, 33, 12, 13, 23.
#pragma once

#include <type_traits>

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

// The code-name number (Atom_Code_Names) of field f.
inline constexpr int Field_Code_Name(int f) { return f + 1; }

} // namespace TSML_Code_Parser::detail
