// Listings of magnetic symmetry: the information block of a magnetic space group (numbers, symbols,
// parent, lattice with centring and anti-centring, operators with their element symbols), and one
// operator against the reference tables of m-3m and 6/mmm. Kept apart so that the rest of the module
// does not see the magnetic records.
// The Seitz line resets the module's error state (through the reference tables); the block does not.
#pragma once

#include <ostream>

#include "symmetry/magnetic_group_record.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// The block for Group; with full true all Multiplicity operators, else the Reduced_Op_Count first ones.
// Reading each operator text back and naming its element may set Err_Symmetry.
void Write_Magnetic_SpaceGroup_Info(const TSML_Mag_Structures::Magnetic_Space_Group_Type& Group, std::ostream& unit,
                                    bool full = false);
// The same on a unit of the unit registry (6: standard output).
void Write_Magnetic_SpaceGroup_Info(const TSML_Mag_Structures::Magnetic_Space_Group_Type& Group, int unit = 6,
                                    bool full = false);

// Number, reference symbol, label, operator text and Seitz symbol of the operator; with with_moment a
// second line with the moment text and the phase. The m-3m table, or 6/mmm with hexagonal true; the
// form without the flag takes Work_Hexagonal. A rotation outside the table sets Err_Symmetry and the
// line is written with blank symbol, label and Seitz fields.
void Write_Seitz_Op_Line(std::ostream& unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment, bool hexagonal);
void Write_Seitz_Op_Line(std::ostream& unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment);
void Write_Seitz_Op_Line(int unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment);
void Write_Seitz_Op_Line(int unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment, bool hexagonal);

} // namespace TSML_Symmetry
