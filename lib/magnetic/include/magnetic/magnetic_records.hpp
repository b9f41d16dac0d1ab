// The records that describe magnetic symmetry: the magnetic space group (BNS/OG), the magnetic
// structure given by propagation vectors, the Shubnikov group and the set of magnetic domains,
// with the module's error state and the resets the builders start from.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/spacegroup.hpp"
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
};

inline constexpr int Max_Struct_Kvectors = 12;
inline constexpr int Max_Struct_Centring = 4;
inline constexpr int Max_Struct_Irreps = 4;
inline constexpr int Max_Struct_Basis = 12;
inline constexpr int Max_Struct_Ops = 48;

// basis_functions[r][s][j][c]: irrep r, operator s, basis function j, component c (0-based).
using Basis_Function_Block = std::array<std::array<std::array<std::array<std::complex<float>, 3>, Max_Struct_Basis>,
                                                   Max_Struct_Ops>,
                                        Max_Struct_Irreps>;

// A structure is large (the basis-function block is about 55 kB): keep it off small stacks.
struct Magnetic_Structure_Type {
    FixedText<31> model_name{"Unnamed Model"};
    FixedText<15> coeff_frame{"Crystal_Frame"};
    FixedText<15> bns_number;
    FixedText<15> og_number;
    FixedText<34> bns_symbol;
    FixedText<34> og_symbol;
    int magnetic_type = 0;
    int parent_number = 0;
    FixedText<20> parent_symbol;
    FixedText<1> lattice{"P"};
    int num_irreps = 0;
    int num_mag_matrices = 0;
    int centred = 1;     // 1 acentric, 2 centric with the centre at the origin
    int mag_centred = 1; // 1 acentric, 2 the magnetic structure is centric
    int num_kvectors = 0;
    std::array<Vec3f, Max_Struct_Kvectors> kvectors{};
    int num_centring = 1;
    std::array<Vec3f, Max_Struct_Centring> centring_vectors{};
    int num_ops = 0;
    int multiplicity = 0;
    std::array<int, Max_Struct_Irreps> num_basis{}; // negative: complex basis functions
    std::array<std::array<int, Max_Struct_Basis>, Max_Struct_Irreps> basis_kind{}; // [r][j]: 0 real, 1 imaginary
    Basis_Function_Block basis_functions{};
    std::vector<FixedText<40>> op_texts;                  // num_ops
    std::vector<Sym_Oper_Type> ops;                       // num_ops
    std::vector<std::vector<FixedText<40>>> mag_op_texts; // [operator][matrix]
    std::vector<std::vector<Mag_Oper_Type>> mag_ops;      // [operator][matrix]
};

inline constexpr int Max_Shubnikov_Ops = 192;

// The space-group part is a complete SpaceGroup_Type; time_signs[i] belongs to its operator i.
struct Shubnikov_Group_Type {
    FixedText<30> shubnikov_symbol;
    TSML_Symmetry::SpaceGroup_Type space_group;
    std::array<int, Max_Shubnikov_Ops> time_signs{};
};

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

inline thread_local Tessera::Error_State Err_Mag_Structures;
void Reset_Mag_Structures_Error();

// Changes only the fields the builders reset: numbers and symbols blank, mxyz_notation true,
// has_magnetic_cell false, multiplicity and num_kvectors 0. Arrays are left alone.
void Reset_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);
// Every field back to its reset value, arrays untouched.
void Reset_Magnetic_Structure(Magnetic_Structure_Type& structure);

// Releases: every array freed, the defaults restored, then the reset applied. Builders start here.
void Release_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);
void Release_Magnetic_Structure(Magnetic_Structure_Type& structure);
void Release_Shubnikov_Group(Shubnikov_Group_Type& group);
// The start of the structure-file reader: one domain with the identity and population 1.0.
void Reset_Magnetic_Domain_Set(Magnetic_Domain_Set_Type& domains);

} // namespace TSML_Mag_Structures
