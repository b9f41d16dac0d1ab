// A small reader of viewer structure files, by the structure viewer's own rules: each line upper-cased,
// every card keyword looked for anywhere in it, "!" and "#" lines skipped, "{" ... "}" a magnetic
// structure, the numbers of a card read free-format after its keyword. Tests read the .prx cards
// through it as the viewer will.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace prx_tests {

struct Prx_Atom {
    std::string label, species;
    std::array<double, 3> x{};
};

struct Prx_Structure {
    std::string spacegroup;
    std::array<double, 6> cell{};
    std::array<double, 6> box{};
    std::vector<Prx_Atom> atoms;
    std::vector<std::string> generators, bonds, conns, polys, views;
    std::string bkg;
    int magnetic_blocks = 0;
    int cards = 0;
};

inline std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline Prx_Structure Read_Prx(const std::string& text) {
    Prx_Structure out;
    std::istringstream in(text);
    std::string raw;
    bool magnetic = false;
    while (std::getline(in, raw)) {
        if (raw.size() > 256) raw.resize(256);
        const std::string line = Upper(raw);
        if (line.empty()) continue;
        if (line[0] == '!' || line[0] == '#') continue;
        if (line[0] == '{' || line.find("MAG_STRUCTURE") != std::string::npos) {
            if (line.find("END_MAG_STRUCTURE") == std::string::npos) {
                magnetic = true;
                ++out.magnetic_blocks;
                continue;
            }
        }
        if (line[0] == '}' || line.find("END_MAG_STRUCTURE") != std::string::npos) {
            magnetic = false;
            continue;
        }
        if (magnetic) continue;
        auto after = [&](const std::string& key) {
            return std::istringstream(raw.substr(line.find(key) + key.size()));
        };
        ++out.cards;
        if (line.find("SPACEG") != std::string::npos || line.find("SPGR") != std::string::npos) {
            const std::string key = line.find("SPACEG") != std::string::npos ? "SPACEG" : "SPGR";
            std::string s = raw.substr(line.find(key) + key.size());
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            out.spacegroup = s;
        } else if (line.find("CELL") != std::string::npos) {
            auto s = after("CELL");
            for (double& v : out.cell) s >> v;
        } else if (line.find("BOX") != std::string::npos) {
            auto s = after("BOX");
            for (double& v : out.box) s >> v;
        } else if (line.find("ATOM") != std::string::npos) {
            auto s = after("ATOM");
            Prx_Atom a;
            s >> a.label >> a.species >> a.x[0] >> a.x[1] >> a.x[2];
            out.atoms.push_back(a);
        } else if (line.find("GENR") != std::string::npos) {
            auto s = after("GENR");
            std::string g;
            s >> g;
            out.generators.push_back(g);
        } else if (line.find("BOND") != std::string::npos) {
            out.bonds.push_back(raw.substr(line.find("BOND")));
        } else if (line.find("CONN") != std::string::npos) {
            out.conns.push_back(raw.substr(line.find("CONN")));
        } else if (line.find("POLY") != std::string::npos) {
            out.polys.push_back(raw.substr(line.find("POLY")));
        } else if (line.find("VIEW") != std::string::npos || line.find("ROTAX") != std::string::npos ||
                   line.find("ROTXYZ") != std::string::npos || line.find("SPHER") != std::string::npos) {
            out.views.push_back(raw);
        } else if (line.find("BKG") != std::string::npos) {
            out.bkg = raw.substr(line.find("BKG") + 3);
        } else {
            --out.cards;
        }
    }
    return out;
}

} // namespace prx_tests
