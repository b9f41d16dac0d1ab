// Small structures for the structure-factor tests: atoms, groups and reflection lists built in place,
// and the reader of the committed peer values.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/sfac.hpp"
#include "symmetry/construction.hpp"

namespace Sfac_Test {

using namespace TSML_SFac_Tables;

// Builds one atom for the tests. The same symbol goes into Chem_Symbol and Sfac_Symbol, so a test
// that needs another scattering species overwrites Sfac_Symbol afterwards.
inline TSML_Atoms::Atom_Type Atom(std::string label, std::string el, std::array<float, 3> x, float occ, float b,
                                  std::array<float, 6> beta = {}) {
    TSML_Atoms::Atom_Type a;
    a.Label = label;
    a.Chem_Symbol = el;
    a.Sfac_Symbol = el;
    a.X = x;
    a.Occ = occ;
    a.Biso = b;
    // One non-zero component is enough to make the atom "aniso"; with all six zero, Th_Type and U
    // keep the defaults of Atom_Type.
    if (beta != std::array<float, 6>{}) {
        a.Th_Type = "aniso";
        a.U = beta;
    }
    return a;
}

// N_Atoms is a separate count, so code that later pushes onto Atoms has to update it as well.
inline Atom_List_Type Atoms(std::vector<TSML_Atoms::Atom_Type> v) {
    Atom_List_Type l;
    l.N_Atoms = static_cast<int>(v.size());
    l.Atoms = std::move(v);
    l.allocated = true;
    return l;
}

inline SpaceGroup_Type Group(std::string_view symbol) {
    SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup(symbol, g);
    return g;
}

// The six numbers are the three edges followed by the three angles: {6.1, 7.3, 8.2, 90, 95, 90}
// has 95 as its second angle.
inline TSML_Crystal_Metrics::Cell_Type Cell(std::array<float, 6> p) {
    TSML_Crystal_Metrics::Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, c);
    return c;
}

// Every h, k, l with |h|, |k|, |l| <= n except 0 0 0, with sin(theta)/lambda from the cell.
inline Hkl_Sf_List_Type Reflections(const TSML_Crystal_Metrics::Cell_Type& cell, int n) {
    Hkl_Sf_List_Type r;
    // The last index runs fastest and both h and -h are listed, giving (2n+1)^3 - 1 entries: 26
    // for n = 1 and 124 for n = 2. Tests that pick a reflection by position depend on this order.
    for (int h = -n; h <= n; ++h)
        for (int k = -n; k <= n; ++k)
            for (int l = -n; l <= n; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                TSML_Hkl_Tools::Hkl_Sf_Type x;
                x.Hkl = {h, k, l};
                x.S = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(x.Hkl, cell);
                r.Reflections.push_back(x);
            }
    r.Count = static_cast<int>(r.Reflections.size());
    return r;
}

// refl.Reflections[i] and f[i] belong to the same reflection; the reader appends to both together.
struct Peer_Values {
    Hkl_Sf_List_Type refl;            // indices and s
    std::vector<std::complex<double>> f;
};

struct Peer_Structure {
    std::string name, group;
    std::array<float, 6> cell{};
    Atom_List_Type atoms;
    std::map<std::string, std::array<float, 9>> coef; // a1 b1 ... a4 b4 c
    std::map<std::string, Peer_Values> by_radiation;
};

// Reads line by line, with the first word choosing the action. A "structure" line opens a new
// entry and the other records fill the latest one, so it must come first. A file that can't be
// opened gives an empty list.
inline std::vector<Peer_Structure> Read_Peer_File(const std::string& path) {
    std::ifstream in(path);
    std::vector<Peer_Structure> all;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "structure") {
            all.emplace_back();
            ls >> all.back().name;
        } else if (word == "group") {
            // Group symbols contain blanks, as in "P 1 21/c 1", so the rest of the line is taken;
            // a plain >> would stop after "P".
            std::getline(ls >> std::ws, all.back().group);
        } else if (word == "cell") {
            for (float& v : all.back().cell) ls >> v;
        } else if (word == "atom") {
            std::string label, el, th;
            std::array<float, 3> x{};
            float occ, b;
            std::array<float, 6> beta{};
            ls >> label >> el >> x[0] >> x[1] >> x[2] >> occ >> b >> th;
            for (float& v : beta) ls >> v;
            auto& atoms = all.back().atoms;
            // The beta columns count only when the type word is "aniso"; otherwise zeros are
            // passed and Atom leaves the default thermal type.
            atoms.Atoms.push_back(Atom(label, el, x, occ, b, th == "aniso" ? beta : std::array<float, 6>{}));
            atoms.N_Atoms = static_cast<int>(atoms.Atoms.size());
        } else if (word == "coef") {
            std::string el;
            ls >> el;
            for (float& v : all.back().coef[el]) ls >> v;
        } else if (word == "radiation") {
            // The radiation stays in force for the reflection lines below it until the next
            // "radiation" line.
            ls >> current;
        } else if (word != "end") {
            // A word that is no keyword is taken as the index h, and std::stoi throws if it isn't
            // a number.
            auto& pv = all.back().by_radiation[current];
            TSML_Hkl_Tools::Hkl_Sf_Type r;
            // fabs_ and phase are read only to step over their columns; the complex value is built
            // from a and b.
            double fabs_, phase, a, b;
            r.Hkl[0] = std::stoi(word);
            ls >> r.Hkl[1] >> r.Hkl[2] >> r.S >> fabs_ >> phase >> a >> b;
            pv.refl.Reflections.push_back(r);
            pv.refl.Count = static_cast<int>(pv.refl.Reflections.size());
            pv.f.emplace_back(a, b);
        }
    }
    return all;
}

// Takes the complex modulus, so 3+4i counts as 5; an empty list gives 0.
inline double Max_Abs(const std::vector<std::complex<double>>& f) {
    double m = 0;
    for (auto& v : f) m = std::max(m, std::abs(v));
    return m;
}

} // namespace Sfac_Test
