// Site-symmetry constraints of an atom in codeword form (codeword = sign(m) (10 n + |m|)), and the
// phase instructions (VARY, FIX, FIX_, SAME, DLIM) with the automatic constraints that the control-file
// reader applies once every block is read. The position ties come from the library's
// TSML_Atoms::Get_Position_Constraints and the displacement ties from Get_Tensor_Constraints.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"
#include "symmetry/spacegroup.hpp"

namespace refine {

// A site stabiliser as Site_Stabilizer gives it: operator numbers (identity first) and translations.
struct Site_Stabiliser {
    int count = 0;
    std::vector<int> ops;
    std::vector<TSML_Symmetry::Vec3f> trans;
};
Site_Stabiliser Stabiliser_Of(const std::array<float, 3>& position, const TSML_Symmetry::SpaceGroup_Type& group);

// Rewrites the three position codewords (numbers above Maximum_Lcode for bare multipliers above
// 0.001); the position is not changed. Without stab the stabiliser of the folded position is used.
// With a listing the position, the stabiliser's operators with their symbols and working texts, the
// codes and the code string are written.
void Get_atompos_ctr(const std::array<float, 3>& position, const TSML_Symmetry::SpaceGroup_Type& group,
                     int& Maximum_Lcode, std::array<float, 3>& codes, const Site_Stabiliser* stab = nullptr,
                     std::ostream* listing = nullptr);
// The form with parameter numbers and multipliers apart (global search and pair-distribution programs).
void Get_atompos_ctr(const std::array<float, 3>& position, const TSML_Symmetry::SpaceGroup_Type& group,
                     int& Maximum_Lcode, std::array<int, 3>& numbers, std::array<float, 3>& mults,
                     const Site_Stabiliser* stab = nullptr, std::ostream* listing = nullptr);

// Rewrites betas (11, 22, 33, 12, 13, 23) and their codewords by the site symmetry of position. A beta
// whose codeword was below 0.01 keeps code 0 even when tied to a refined one; when the six codewords sum
// to less than 0.01 nothing changes.
void get_atombet_ctr(const std::array<float, 3>& position, std::array<float, 6>& betas, std::array<float, 6>& codes,
                     const TSML_Symmetry::SpaceGroup_Type& group, int& Maximum_Lcode,
                     const Site_Stabiliser* stab = nullptr, std::ostream* listing = nullptr);

// The six betas of an isotropic B in the cell of the phase (Phase_Metrics): beta_ij = B/4 G*_ij. Codes
// (B codeword, 1, 1, 1, 1, 1) when |B codeword| > 1e-5, else zeros.
void Biso_To_Betas(const Engine_State& st, int phase, float B, float B_code, std::array<float, 6>& betas,
                   std::array<float, 6>& codes);

// The symmetry constraints of every atom and the phase instructions, applied once the control file is
// read (the reader passes with_listing false).
void Apply_Symmetry_Constraints(Engine_State& st, bool with_listing);

} // namespace refine
