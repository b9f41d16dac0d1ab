// The magnetic space-group record (BNS/OG numbers and symbols, centring and anti-centring, operators
// with their moment parts) as a type only. It sits in the symmetry module so that the listings and the
// reflection generators below the magnetic module can take one; its builders live in lib/magnetic.
#pragma once

#include <vector>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Mag_Structures {

using Tessera::FixedText;
using TSML_Symmetry::Rot3;
using TSML_Symmetry::Sym_Oper_Type;
using TSML_Symmetry::Vec3f;

inline constexpr const char* Centro_Text_Acentric = "Non-Centrosymmetric";
inline constexpr const char* Centro_Text_Off_Origin = "Centrosymmetric, -1 not @the origin ";
inline constexpr const char* Centro_Text_At_Origin = "Centrosymmetric, -1@the origin ";

// Moment part of a magnetic operator. In a magnetic space group moment_rot = theta * det(R) * R and
// phase is the time inversion theta (+1 or -1); in a magnetic structure phase is in turns.
struct Mag_Oper_Type {
    Rot3 moment_rot{};
    float phase = 0.0f;
    friend bool operator==(const Mag_Oper_Type&, const Mag_Oper_Type&) = default;
};

// Operator i is the pair (ops[i], mag_ops[i]); operator 1 (index 0) is the identity.
struct Magnetic_Space_Group_Type {
    int shubnikov_number = 0;
    FixedText<15> bns_number;
    FixedText<15> og_number;
    FixedText<34> bns_symbol;
    FixedText<34> og_symbol;
    FixedText<34> point_group_symbol;
    int magnetic_type = 0;
    int parent_number = 0;
    FixedText<20> parent_symbol;
    bool standard_setting = false;
    bool mxyz_notation = false;
    bool has_magnetic_cell = true;
    bool has_moment_constraints = false;
    FixedText<40> transform_from_parent;
    FixedText<40> transform_to_standard;
    FixedText<40> transform_from_standard;
    FixedText<12> crystal_system;
    FixedText<3> lattice_type;
    FixedText<4> lattice_symbol;
    int num_centring = 0;
    int num_anticentring = 0;
    std::vector<Vec3f> centring_vectors;     // num_centring, the first (0,0,0)
    std::vector<Vec3f> anticentring_vectors; // num_anticentring
    FixedText<80> centrosymmetry;
    int centred = 0; // 0 acentric, 1 centre off the origin, 2 centre at the origin
    Vec3f centre_at{};
    int num_reduced_ops = 0;
    int multiplicity = 0;
    int num_generators = 0;
    int num_kvectors = 0;
    int num_irreps = 0;
    std::vector<int> irrep_dimension;
    std::vector<int> small_irrep_dimension;
    std::vector<int> irrep_modes_number;
    std::vector<FixedText<15>> irrep_id;
    std::vector<FixedText<20>> irrep_direction;
    std::vector<FixedText<20>> irrep_action;
    std::vector<FixedText<15>> kvector_label;
    std::vector<Vec3f> kvectors;
    std::vector<FixedText<40>> op_texts;     // multiplicity
    std::vector<Sym_Oper_Type> ops;          // multiplicity
    std::vector<FixedText<40>> mag_op_texts; // multiplicity
    std::vector<Mag_Oper_Type> mag_ops;      // multiplicity
    friend bool operator==(const Magnetic_Space_Group_Type&, const Magnetic_Space_Group_Type&) = default;
};

} // namespace TSML_Mag_Structures
