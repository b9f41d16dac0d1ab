// Pieces that every writer of the result files for other programs needs: the run title as these files
// carry it, opening a run file with the run's stop on failure, the phase's lattice from its own group,
// the true occupancies of a phase's atoms and the species symbol of an atom type. Each reads the
// engine state it is given and changes nothing. Records go out through Put_Line and Put_Lines.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/host/run_files.hpp" // Pattern_File_Suffix: the run files' pattern suffix
#include "refine/listing/listing_lines.hpp" // Put_Line, Put_Lines: records through a Fortran layout
#include "cell/displacement_parameters.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace refine {

// The run title without trailing blanks; when it begins with "COMM" those four letters are left out.
std::string Title_Without_Comm(const Engine_State& st);

// Opens run file nopf (pattern k, phase i) through Open_Run_File; on failure the run stops with the
// open's message (Stop_Warning_Message with a nonzero flag). The pattern suffix follows the run.
void Open_Run_File_Or_Stop(Engine_State& st, int nopf, int k, int i, bool variant = false);

// The name of a CIF data block after the run's code: its file name without folders, blanks or
// anything a block name may not hold; "run" when nothing is left. CIF readers refuse a bare data_.
std::string Cif_Block_Name(const Engine_State& st);


// The lattice of a phase as its own space-group record holds it (never the last group built).
struct Phase_Lattice {
    char Letter = 'P';   // P, A, B, C, I, R, F (upper case)
    int Count = 1;       // lattice points
    std::vector<std::array<float, 3>> Centring; // Count entries, the first (0,0,0)
};
// The lattice of the group; nothing when its letter is none of P, A, B, C, I, R, F.
std::optional<Phase_Lattice> Lattice_Of(const TSML_Symmetry::SpaceGroup_Type& group);

// True occupancies of the atoms offset+1 .. offset+nat of phase ph: Occ / (m / M), m the site
// multiplicity of the atom in the phase's group and M the group's multiplicity.
std::vector<float> True_Occupancies(const Engine_State& st, int ph, int offset, int nat);

// The standard deviation of atom a's parameter c: the refined parameter's times the item's codeword
// multiplier (formed back from the codeword while the control file still holds them joined), 0 when
// it is fixed.
float Atom_Parameter_Sigma(const Engine_State& st, int a, int c);
// The same for any coded item: refined as parameter number with the item's mult field (the multiplier
// while the codes are split, the joined codeword after).
float Coded_Item_Sigma(const Engine_State& st, int number, float mult);

// Value and su of cell item i (0..5: a, b, c, alpha, beta, gamma) of phase ph in pattern n as the CIF
// files list them. An item refined in a refining run (refined) gives its parameter's record, unless the
// parameter also moves a cell item of another value (a cell tied to another phase's, a length tied to
// another through its metric coefficient): the record holds only the last item it moved, and the phase's
// own cell is given then, with the su from the metric coefficients' covariance. A fixed item: its value,
// su 0. On hexagonal axes b is a copy of a and the angles have no su.
std::array<std::pair<float, float>, 6> Listed_Cell_Items(const Engine_State& st, int ph, int n, bool refined);

// The su written beside U_Equivalent(cell, U) of atom a: first-order propagation from the covariance of
// its refined betas (U_eq is linear in them), each through its item's multiplier; the betas' own su as
// independent when the run inverted no matrix.
float U_Equivalent_Sigma(const Engine_State& st, int a, const TSML_Crystal_Metrics::Cell_Type& cell);

// The d-spacing at time of flight tof of pattern n: the root of Dtt1 d + Dtt2 d^2 + Zero = tof (the
// instrument file's zero with the pattern's), where the reflections of that d-spacing lie.
double D_Spacing_Of_Tof(const Engine_State& st, int n, double tof);

// Species symbol of an atom type: two characters (from position first, 0-based), a digit in the second
// place dropped, the first upper case and the second lower case, blank-padded to 4 ("FE3+" -> "Fe  ",
// "O2-" -> "O   "; from position 1 "MFE3" -> "Fe  ").
std::string Species_Symbol(std::string_view type, int first = 0);

// The text between 0-based positions a and b (exclusive) of s, clipped to s.
std::string Text_Range(std::string_view s, std::size_t a, std::size_t b = std::string::npos);
// Upper-case copy.
std::string Upper_Text(std::string_view s);
// Without trailing blanks.
std::string Rtrim_Text(std::string_view s);

} // namespace refine
