// The reciprocal asymmetric unit of each Laue class: membership, moving a reflection into it and
// its one-line description. The units hold exactly one member of every class of equivalents
// (Friedel's law assumed), also on rhombohedral axes and for the unique axis a.
// Error state: sets Err_Refl on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Hkl_Tools {

using TSML_Symmetry::SpaceGroup_Type;

// The Friedel representative of h when it lies in the unit of the group's Laue class, else (0,0,0).
Hkl3 Refl_In_Asu(const Hkl3& h, const SpaceGroup_Type& group);
// An equivalent of h in the unit (the last image tried when none qualifies).
Hkl3 Refl_To_Asu(const Hkl3& h, const SpaceGroup_Type& group);
// " => Reciprocal Asymmetric Unit " and the description record; an unknown class sets
// " SpaceGroup Laue Wrong" on Err_Refl and writes nothing. No stream: standard output.
void Write_Reciprocal_Asu(const SpaceGroup_Type& group, std::ostream* unit = nullptr);

// The class tests; symbols and letters are compared lower-cased.
Hkl3 Asu_Triclinic(const Hkl3& h);
Hkl3 Asu_Monoclinic(const Hkl3& h, std::optional<std::string_view> axis = std::nullopt);
Hkl3 Asu_Orthorhombic(const Hkl3& h);
Hkl3 Asu_Tetragonal(const Hkl3& h, std::string_view laue);
Hkl3 Asu_Trigonal(const Hkl3& h, std::string_view laue);
Hkl3 Asu_Hexagonal(const Hkl3& h, std::string_view laue);
Hkl3 Asu_Cubic(const Hkl3& h, std::string_view laue);

// The Laue class a group is tested with, as the generators and the writers choose it.
enum class Asu_Class { None, Triclinic, Mono_B, Mono_C, Mono_A, Mmm, Tetra_4m, Tetra_4mmm, Trig_3, Trig_3m,
                       Trig_31m, Hexa_6m, Hexa_6mmm, Cubic_m3, Cubic_m3m };
Asu_Class Select_Asu_Class(const SpaceGroup_Type& group);
// Rhombohedral group numbers described on rhombohedral axes.
bool On_Rhombohedral_Axes(const SpaceGroup_Type& group);

} // namespace TSML_Hkl_Tools
