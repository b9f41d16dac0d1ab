// The magnetic structure given by propagation vectors: its k-vectors, centring, operators with one or
// more moment matrices each, and the basis functions of its irreducible representations.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "symmetry/magnetic_group_record.hpp"

namespace TSML_Mag_Structures {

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

} // namespace TSML_Mag_Structures
