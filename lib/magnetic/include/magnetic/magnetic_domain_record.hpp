// The set of magnetic domains: the matrices and translations that relate them, their populations and
// the refinement codes kept beside the populations.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Mag_Structures {

using Tessera::FixedText;
using TSML_Symmetry::Rot3;
using TSML_Symmetry::Vec3f;

inline constexpr int Max_Mag_Domains = 24;

struct Magnetic_Domain_Set_Type {
    int num_domains = 0;
    bool chirality = false;
    bool with_translation = false;
    bool twin = false;
    std::array<Rot3, Max_Mag_Domains> domain_matrices{};
    std::array<Vec3f, Max_Mag_Domains> domain_translations{};
    std::array<std::array<float, 2>, Max_Mag_Domains> populations{};
    // Refinement codes, multipliers and one further value per population, kept for the refinement
    // services; no operation of the library reads them.
    std::array<std::array<int, 2>, Max_Mag_Domains> pop_codes{};
    std::array<std::array<float, 2>, Max_Mag_Domains> pop_mult{};
    std::array<std::array<float, 2>, Max_Mag_Domains> pop_extra{};
    std::array<std::array<FixedText<10>, 2>, Max_Mag_Domains> labels{};
};

} // namespace TSML_Mag_Structures
