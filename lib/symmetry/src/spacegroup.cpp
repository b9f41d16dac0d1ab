// Initial value of the space-group record.
#include "symmetry/spacegroup_record.hpp"

namespace TSML_Symmetry {

// Every build starts here, so the record is reset in place: its texts and arrays keep their storage
// instead of being rebuilt (a fresh record costs a quarter of a whole build).
void Reset_SpaceGroup(SpaceGroup_Type& group) {
    group.Number = 0;
    group.HM_Symbol.clear();
    group.Hall_Symbol.clear();
    group.Gen_Hall_Symbol.clear();
    group.Crystal_System.clear();
    group.Laue_Class.clear();
    group.Point_Group.clear();
    group.Setting_Choice.clear();
    group.Setting_Type.clear();
    group.Hexagonal = false;
    group.Lattice_Letter.clear();
    group.Lattice_Symbol.clear();
    group.Lattice_Count = 0;
    group.Centring_Vectors.clear();
    group.Bravais_Text.clear();
    group.Centre_Text.clear();
    group.Centric_Code = 0;
    group.Inversion_Centre = {};
    group.Reduced_Op_Count = 0;
    group.Multiplicity = 0;
    group.Generator_Count = 0;
    group.Ops.clear();
    group.Op_Texts.clear();
    group.Wyckoff.Orbit_Count = 0;
    for (Wyckoff_Orbit_Type& orbit : group.Wyckoff.Orbits) {
        orbit.Multiplicity = 0;
        orbit.Site_Symbol.clear();
        orbit.Position_Count = 0;
        orbit.Representative.clear();
        // Most of the 1,248 texts are empty already: they are only looked at, four at a time.
        static_assert(std::tuple_size_v<decltype(orbit.Positions)> % 4 == 0);
        for (std::size_t k = 0; k < orbit.Positions.size(); k += 4) {
            std::string* p = &orbit.Positions[k];
            if ((p[0].size() | p[1].size() | p[2].size() | p[3].size()) == 0) continue;
            for (int j = 0; j < 4; ++j) p[j].clear();
        }
    }
    group.Asym_Unit = {};
}

} // namespace TSML_Symmetry
