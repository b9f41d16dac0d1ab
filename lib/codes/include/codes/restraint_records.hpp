// Distance, angle and torsion-angle restraints between atoms of the asymmetric unit, as the DFIX, AFIX
// and TFIX lines give them. Each keeps the labels of its atoms as read, so a listing never takes them
// from another list.
#pragma once

#include <array>
#include <vector>

#include "math/fixed_text.hpp"

namespace TSML_Code_Parser {

struct Distance_Restraint {
    float Dobs = 0.0f;
    float Dcalc = 0.0f;
    float Sigma = 0.0f;
    std::array<int, 2> Atoms{};
    Tessera::FixedText<8> Sym_Code;               // of the second atom
    std::array<Tessera::FixedText<20>, 2> Labels; // of the atoms, as read
};

struct Angle_Restraint {
    float Ang_obs = 0.0f;
    float Ang_calc = 0.0f;
    float Sigma = 0.0f;
    std::array<int, 3> Atoms{};
    std::array<Tessera::FixedText<8>, 2> Sym_Codes; // of the second and third atom
    std::array<Tessera::FixedText<20>, 3> Labels;
};

struct Torsion_Restraint {
    float Tor_obs = 0.0f;
    float Tor_calc = 0.0f;
    float Sigma = 0.0f;
    std::array<int, 4> Atoms{};
    std::array<Tessera::FixedText<8>, 3> Sym_Codes;
    std::array<Tessera::FixedText<20>, 4> Labels;
};

// The lists grow as lines are read; before a sizing call (In_Use false) restraint lines are skipped.
struct Restraint_Lists {
    bool In_Use = false;
    std::vector<Distance_Restraint> Distances;
    std::vector<Angle_Restraint> Angles;
    std::vector<Torsion_Restraint> Torsions;
};

} // namespace TSML_Code_Parser
