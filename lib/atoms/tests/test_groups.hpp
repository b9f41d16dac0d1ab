// Space-group records for the tests, built from operator texts in the record's contractual order:
// reduced operators (identity first), their inversion images for a centric group with the inversion
// at the origin, then the centred copies of all of these.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

namespace atoms_test {

using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Sym_Oper_Type;
using TSML_Symmetry::Vec3f;

inline float fold1(float x) { return x - std::floor(x); }

inline SpaceGroup_Type make_group(const std::string& hm, char letter, bool centric_at_origin,
                                  const std::vector<std::string>& reduced, const std::vector<Vec3f>& centring = {}) {
    SpaceGroup_Type g;
    g.HM_Symbol = hm;
    g.Lattice_Letter = std::string(1, letter);
    g.Centric_Code = centric_at_origin ? 2 : 1;
    std::vector<Sym_Oper_Type> base;
    for (const auto& t : reduced) {
        Sym_Oper_Type op;
        TSML_Symmetry::Xyz_to_Op(t, 1, op.Rotation, op.Translation);
        base.push_back(op);
    }
    g.Reduced_Op_Count = static_cast<int>(base.size());
    if (centric_at_origin) {
        const std::size_t n = base.size();
        for (std::size_t i = 0; i < n; ++i) {
            Sym_Oper_Type op = base[i];
            for (auto& row : op.Rotation)
                for (int& e : row) e = -e;
            for (float& t : op.Translation) t = fold1(-t);
            base.push_back(op);
        }
    }
    g.Centring_Vectors.push_back({0, 0, 0});
    for (const auto& c : centring) g.Centring_Vectors.push_back(c);
    g.Lattice_Count = static_cast<int>(g.Centring_Vectors.size());
    for (const auto& c : g.Centring_Vectors)
        for (Sym_Oper_Type op : base) {
            for (int i = 0; i < 3; ++i) op.Translation[i] = fold1(op.Translation[i] + c[i]);
            g.Ops.push_back(op);
        }
    g.Multiplicity = static_cast<int>(g.Ops.size());
    return g;
}

inline SpaceGroup_Type group_P1() { return make_group("P 1", 'P', false, {"x,y,z"}); }
inline SpaceGroup_Type group_P_1() { return make_group("P -1", 'P', true, {"x,y,z"}); }
inline SpaceGroup_Type group_P21c() {
    return make_group("P 1 21/c 1", 'P', true, {"x,y,z", "-x,y+1/2,-z+1/2"});
}
inline SpaceGroup_Type group_C2m() {
    return make_group("C 1 2/m 1", 'C', true, {"x,y,z", "-x,y,-z"}, {{0.5f, 0.5f, 0}});
}
// P m -3 m: the 24 proper rotations of the cube and their inversion images.
inline SpaceGroup_Type group_Pm3m() {
    return make_group("P m -3 m", 'P', true,
                      {"x,y,z",   "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y",   "z,-x,-y", "-z,-x,y", "-z,x,-y",
                       "y,z,x",   "-y,z,-x", "y,-z,-x", "-y,-z,x", "y,x,-z",  "-y,-x,-z", "y,-x,z", "-y,x,z",
                       "x,z,-y",  "-x,z,y",  "-x,-z,-y", "x,-z,y", "z,y,-x",  "z,-y,x",  "-z,y,x", "-z,-y,-x"});
}

} // namespace atoms_test
