// Structures for the geometry tests: a cell, a group built by symbol and an atom list, and the
// reader of the neighbour tables computed with cctbx (tests/data/geometry_neighbours_cctbx.txt).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup.hpp"

namespace geometry_test {

struct Structure {
    std::string name;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
    float dmax = 0.0f;
    std::vector<std::vector<float>> distances; // expected, sorted, per atom
};

inline void build(Structure& s, const std::array<float, 6>& p, const std::string& symbol,
                  const std::vector<std::array<float, 3>>& xs, const std::vector<std::string>& labels = {}) {
    TSML_Crystal_Metrics::Set_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, s.cell);
    TSML_Symmetry::Set_SpaceGroup(symbol, s.group);
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(xs.size()), s.atoms);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        s.atoms.Atoms[i].X = xs[i];
        s.atoms.Atoms[i].Label = i < labels.size() ? labels[i] : "A" + std::to_string(i + 1);
    }
}

inline std::vector<Structure> read_cctbx_cases() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/geometry_neighbours_cctbx.txt");
    std::vector<Structure> out;
    std::string line;
    Structure cur;
    std::array<float, 6> p{};
    std::string symbol;
    std::vector<std::array<float, 3>> xs;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "case") {
            cur = Structure{};
            xs.clear();
            ls >> cur.name;
        } else if (key == "cell") {
            for (float& v : p) ls >> v;
        } else if (key == "group") {
            std::getline(ls >> std::ws, symbol);
        } else if (key == "dmax") {
            ls >> cur.dmax;
        } else if (key == "atoms") {
            int n = 0;
            ls >> n;
            for (int i = 0; i < n; ++i) {
                std::getline(in, line);
                std::istringstream as(line);
                std::array<float, 3> x{};
                as >> x[0] >> x[1] >> x[2];
                xs.push_back(x);
            }
            build(cur, p, symbol, xs);
            cur.distances.assign(xs.size(), {});
        } else if (key == "neighbours") {
            int i = 0, n = 0;
            ls >> i >> n;
            for (int k = 0; k < n; ++k) {
                float d;
                ls >> d;
                cur.distances[i - 1].push_back(d);
            }
        } else if (key == "end") {
            out.push_back(cur);
        }
    }
    return out;
}

} // namespace geometry_test
