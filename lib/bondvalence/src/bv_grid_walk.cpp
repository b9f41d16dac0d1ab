// The translation range of one axis and the atoms the two maps sum over (see bv_grid_walk.hpp).
#include "bv_grid_walk.hpp"

#include "atoms/atom_expansion.hpp"
#include "math/checked.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

void Translation_Range(float p, float h, int& lo, int& hi) {
    const int t1 = Tessera::trunc32(p - h);
    hi = Tessera::trunc32(p + h);
    lo = (p - h <= 0.0f) ? t1 - 1 : t1;
}

void Expand_Without_Test_Ion(const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                             const std::vector<bool>& is_test, TSML_Atoms::Atom_List_Type& work,
                             TSML_Atoms::Atom_List_Type& cell_list) {
    const int na = Atom_Count(conf);
    TSML_Atoms::Allocate_Atom_List(na, work);
    for (int i = 0; i < na; ++i) {
        // Works on copies, so conf keeps its test ions active; is_test needs an entry for each
        // atom.
        work.Atoms[i] = conf.Atom[i];
        if (is_test[static_cast<std::size_t>(i)]) work.Atoms[i].Active = false;
    }
    TSML_Atoms::Expand_Atom_List_P1(spg, work, cell_list, true);
}

} // namespace TSML_Bond_Valence::Bv_Detail
