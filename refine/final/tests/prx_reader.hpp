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

// Filled by plain stream extraction, so a coordinate missing from the card stays 0, and a fraction
// is not evaluated: "1/4" gives 1 and the read stops at the slash.
struct Prx_Atom {
    std::string label, species;
    std::array<double, 3> x{};
};

// A magnetic structure of a "{" ... "}" block: its lattice, vectors, operators with their magnetic
// parts, and atoms with the Fourier components of their SKP cards.
struct Prx_Skp {
    int vector = 0, second = 0;
    std::array<double, 3> re{}, im{};
    double phase = 0.0;
    std::string tail; // text after the numbers
};
struct Prx_Matom {
    std::string label, species;
    std::array<double, 3> x{};
    std::string tail;
    std::vector<Prx_Skp> skp;
};
// symm and msym grow independently, one entry per card, so symm[i] belongs with msym[i] only when
// the block gives one MSYM for every SYMM in the same order.
struct Prx_Magnetic {
    std::string lattice;
    std::vector<std::array<double, 3>> k;
    std::vector<std::string> symm, msym;
    std::vector<Prx_Matom> atoms;
};

// cards counts the recognised lines outside magnetic blocks; magnetic_blocks always equals
// magnetic.size(), since both grow on the same opening line.
struct Prx_Structure {
    std::string spacegroup;
    std::array<double, 6> cell{};
    std::array<double, 6> box{};
    std::vector<Prx_Atom> atoms;
    std::vector<std::string> generators, bonds, conns, polys, views;
    std::string bkg;
    int magnetic_blocks = 0;
    int cards = 0;
    std::vector<Prx_Magnetic> magnetic;
};

// Length is preserved, so a position found in the result also holds in the original text. The cast
// matters because toupper is undefined for negative char values.
inline std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One pass over the lines, with the magnetic flag as the only state carried between them. Nothing
// is reported as an error: unknown lines are dropped, and a block left open takes all that follows
// it.
inline Prx_Structure Read_Prx(const std::string& text) {
    Prx_Structure out;
    std::istringstream in(text);
    std::string raw;
    bool magnetic = false;
    while (std::getline(in, raw)) {
        // Cut before the keyword search, so a keyword beyond column 256 is not seen.
        if (raw.size() > 256) raw.resize(256);
        const std::string line = Upper(raw);
        if (line.empty()) continue;
        if (line[0] == '!' || line[0] == '#') continue;
        if (line[0] == '{' || line.find("MAG_STRUCTURE") != std::string::npos) {
            // END_MAG_STRUCTURE contains MAG_STRUCTURE, so without this test the closing line
            // would open a second block.
            if (line.find("END_MAG_STRUCTURE") == std::string::npos) {
                magnetic = true;
                ++out.magnetic_blocks;
                out.magnetic.emplace_back();
                continue;
            }
        }
        if (line[0] == '}' || line.find("END_MAG_STRUCTURE") != std::string::npos) {
            magnetic = false;
            continue;
        }
        // Keywords are located in the upper-cased line but the text is taken from raw, which keeps
        // the case of labels. The key must already have been found in the line.
        auto after = [&](const std::string& key) {
            return std::istringstream(raw.substr(line.find(key) + key.size()));
        };
        if (magnetic) {
            Prx_Magnetic& m = out.magnetic.back();
            const auto rest = [](std::istringstream& s) {
                std::string t;
                std::getline(s, t);
                // The min covers a remainder without any non-blank, where the search returns npos.
                // If a number before it failed to read, the tail is empty.
                t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
                return t;
            };
            if (line.find("LATTICE") != std::string::npos) {
                after("LATTICE") >> m.lattice;
            } else if (line.find("MATOM") != std::string::npos) {
                auto s = after("MATOM");
                Prx_Matom a;
                s >> a.label >> a.species >> a.x[0] >> a.x[1] >> a.x[2];
                a.tail = rest(s);
                m.atoms.push_back(a);
            } else if (line.find("SKP") != std::string::npos && !m.atoms.empty()) {
                auto s = after("SKP");
                Prx_Skp k;
                s >> k.vector >> k.second >> k.re[0] >> k.re[1] >> k.re[2] >> k.im[0] >> k.im[1] >> k.im[2] >> k.phase;
                k.tail = rest(s);
                // Components attach to the latest MATOM, so the order of cards matters; an SKP
                // ahead of the first atom is not stored.
                m.atoms.back().skp.push_back(k);
            } else if (line.find("MSYM") != std::string::npos) {
                std::string t;
                after("MSYM") >> t;
                m.msym.push_back(t);
            } else if (line.find("SYMM") != std::string::npos) {
                std::string t;
                after("SYMM") >> t;
                m.symm.push_back(t);
            } else if (line.rfind("K ", 0) == 0) {
                // Unlike the other keywords, K counts only in the first column followed by a
                // blank, as a single letter would match almost anywhere.
                auto s = after("K");
                std::array<double, 3> v{};
                s >> v[0] >> v[1] >> v[2];
                m.k.push_back(v);
            }
            // Keeps cards of a block out of the nuclear lists and out of the card count.
            continue;
        }
        // Counted in advance and taken back in the last branch when no keyword matches. The first
        // matching test wins: a line with both CELL and BOX is a CELL card.
        ++out.cards;
        if (line.find("SPACEG") != std::string::npos || line.find("SPGR") != std::string::npos) {
            const std::string key = line.find("SPACEG") != std::string::npos ? "SPACEG" : "SPGR";
            std::string s = raw.substr(line.find(key) + key.size());
            // The symbol keeps its inner blanks, as in "P 1 2/m 1", so it is trimmed rather than
            // read as one token. A card without a symbol gives an empty string.
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            out.spacegroup = s;
        } else if (line.find("CELL") != std::string::npos) {
            auto s = after("CELL");
            // A short card leaves the remaining values as they were, 0 on the first CELL.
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
            // Stored from the keyword onwards in the original case, unparsed; text before the
            // keyword is lost.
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
