// The little group G_k of the propagation vector by Zak's method: the coset representatives that leave
// k invariant, a chain of generators each extending the subgroup so far cyclically, the representations
// of the chain, and the operators and matrices copied into the job state.
#pragma once

#include <optional>
#include <string>

#include "modalist_state.hpp"
#include "seitz.hpp"

namespace modalist {

struct Little_Group_Chain {
    std::array<Seitz_Matrix, 50> elements{};
    std::vector<int> start;  // entries 0..ngen
    int ngen_counted = 0, ngen_used = 1, n_gk = 1, inversion = 0;
};

// Selection of G_k and the generator chain from coset representatives (entries 1..N of reps), with the
// generator lines written to out. Lattice symbol: the two-character symbol, compared upper-cased.
Little_Group_Chain Choose_Little_Group_Chain(std::ostream* out, const std::string& Lattice_Symbol,
                                             const std::string& label, const Vec3f& k, int N,
                                             const std::array<Seitz_Matrix, 50>& reps);

// Adds generator ops[u] to the subgroup of slots 1..start-1, power by power; next is the first free slot.
void Extend_Group_By_Generator(const std::vector<Seitz_Matrix>& ops, int u, std::array<Seitz_Matrix, 50>& elements,
                               int& next, int start);

// The whole derivation; stops the run (Run_Stop) on a group that cannot be built or a broken precondition.
void Calc_Little_Group_Irreps(Modalist_State& st, int Coset_Listing, const std::string& group_text,
                              bool generator_list, const std::optional<std::string>& symbol);

} // namespace modalist
