// The two optional outputs of the distance listing with uncertainties: the restraints help file
// (proposed DFIX and AFIX lines for every independent distance and angle) and the CIF geometry text
// (cell and symmetry block, _geom_bond and _geom_angle loops). Write_Distances_Restraints runs these
// steps at set-up, for each distance, each angle triple and at closing; every list grows as needed.
// Error state: sets Err_Geometry on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

using Vec3 = std::array<float, 3>;

struct Restraints_File_State {
    bool open = false;
    int unit = 0;
    std::vector<int> rho;           // reference rotation number of each operator
    std::vector<std::string> table; // restraint-table lines, 132 characters
    std::vector<std::string> dfix;  // parallel to table
    std::vector<std::string> afix;
    // Look-ups of the repeats, so that a large structure takes near-linear time: the distance key (the two
    // labels in either order and the distance fields), and the angle lines sorted for a prefix search.
    std::unordered_set<std::string> table_keys;
    std::set<std::string> afix_sorted;
};

struct Cif_Geometry_State {
    bool active = false; // the rows are gathered
    int unit = 0;        // and written at closing when above 0
    std::vector<std::string> bonds;
    std::vector<std::string> angles;
};

// One angle (p, i, q) around central atom i: source atoms (0-based), operators (from 1), whole-cell
// translations, the angles at i (a1), q (a2), p (a3) with their uncertainties, display names.
struct Angle_Triple {
    int i = 0, atom_p = 0, atom_q = 0;
    int op_p = 1, op_q = 1;
    Vec3 tn_p{}, tn_q{};
    float a1 = 0, a2 = 0, a3 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::string m_i, m_1, m_2;
};

// The 6-character display name: two leading blanks for a 1-character label, one for 2 to 5.
std::string Display_Name(std::string_view label);

// Opens unit on name (TSML_Restraints.tpcr without one), replacing the file, writes the header and the
// reference numbers. A unit already connected is closed first. False (nothing written, Err_Geometry
// set) when the file cannot be opened.
bool Restraints_Setup(Restraints_File_State& st, int unit, std::optional<std::string_view> name,
                      const TSML_Symmetry::SpaceGroup_Type& group);
// The data_ line (block, blanks made "_"; "geometry" when empty), cell setting, group and operators on
// unit; unit 0 gathers the rows only.
void Cif_Geometry_Setup(Cif_Geometry_State& cs, int unit, const TSML_Symmetry::SpaceGroup_Type& group,
                        std::string_view block = {});

// The items of the _geom_bond loop whose rows Cif_Bond makes (every CIF writer of bonds heads them so).
const std::vector<std::string>& Cif_Bond_Loop_Items();

// Atoms are 0-based, operator j from 1; tn the whole-cell translation.
void Restraints_Distance(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms,
                         const TSML_Symmetry::SpaceGroup_Type& group, int i, int k, int j, const Vec3& tn, float d,
                         float sd);
void Cif_Bond(Cif_Geometry_State& cs, const TSML_Atoms::Atom_List_Type& atoms, int i, int k, int j, const Vec3& tn,
              float d, float sd);
void Restraints_Angle_Header(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms, int i);
void Restraints_Angle(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms,
                      const TSML_Symmetry::SpaceGroup_Type& group, const Angle_Triple& t, float ramin);
void Cif_Angle(Cif_Geometry_State& cs, const TSML_Atoms::Atom_List_Type& atoms, const Angle_Triple& t);

// Closing sections; the restraints unit is closed, the CIF unit is the caller's and stays open.
void Restraints_Close(Restraints_File_State& st);
void Cif_Geometry_Close(Cif_Geometry_State& cs);

} // namespace TSML_Geometry
