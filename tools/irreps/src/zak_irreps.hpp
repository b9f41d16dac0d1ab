// Irreducible representations of a group given as a chain of subgroups, each of index 2 or 3 in the
// next (Zak's method): extension when a representation is equivalent to its conjugate under the new
// generator, induction otherwise. Lattice translations enter as exp(2 pi i k.t), so these are the small
// representations of the little group although the list holds one element per rotation. Polar form:
// modulus and phase in 24ths of a turn. A pure function of the element list.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "seitz.hpp"

namespace modalist {

inline constexpr int Zak_Max_Irreps = 12;
inline constexpr int Zak_Max_Dim = 6;
inline constexpr int Zak_Max_Elements = 48;

// One set of representations: the representations of one subgroup of the chain.
struct Zak_Set {
    int count = 0;
    std::array<int, Zak_Max_Irreps> dim{};
    // [irrep][element 1..48][row][column]
    std::vector<std::array<std::array<std::array<float, Zak_Max_Dim>, Zak_Max_Dim>, Zak_Max_Elements + 1>> mat_mod, mat_phase;
    std::vector<std::array<float, Zak_Max_Elements + 1>> char_mod, char_phase; // [irrep][element]
    Zak_Set() : mat_mod(Zak_Max_Irreps), mat_phase(Zak_Max_Irreps), char_mod(Zak_Max_Irreps), char_phase(Zak_Max_Irreps) {}
};

struct Zak_Result {
    int order = 1;           // the order of the last subgroup built
    int set = 1;             // 1 or 2: the set holding the representations of the whole group
    std::array<Zak_Set, 2> sets;
    bool ok = true;
    std::string message;     // a broken precondition, naming the generator and representation
    const Zak_Set& final_set() const { return sets[static_cast<std::size_t>(set - 1)]; }
};

// elements: slots 0..49, slot 1 the identity, composition-series order; start: entries 0..ngen (entry 0
// is 1, entry i the slot of generator i); Generator_Flag 0 means the group is the identity alone.
Zak_Result Get_Zak_Irreps(const std::array<float, 3>& k, const std::vector<int>& start, int ngen, int order,
                          int Generator_Flag, const std::array<Seitz_Matrix, 50>& elements);

// Polar form of a single-precision complex value: modulus and phase in 24ths of a turn.
void Modulus_And_Phase(std::complex<float> z, float& modulus, float& phase);

} // namespace modalist
