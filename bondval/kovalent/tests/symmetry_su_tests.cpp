// Distance and angle su of kovalent's listing with the symmetry's ties carried (x = y of a site, a = b of
// the lattice, the angles it fixes), against numpy's first-order propagation over the free parameters:
// tests/symmetry_su_numpy.py wrote each TSL and its table (data/symmetry_su/<name>.ref), the bond-valence
// sums' su included. A cubic, two
// tetragonal-like, hexagonal, trigonal in hexagonal and in rhombohedral axes, monoclinic and triclinic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>

#include "atoms/coordination.hpp"

#include "run_fixture.hpp"

namespace fs = std::filesystem;
using kovalent_test::run;
using kovalent_test::Scratch;
using kovalent_test::slurp;

namespace {

struct Listed {
    double value = 0.0;
    std::optional<double> su; // none: written without parentheses
    double half_digit = 0.0;  // half a unit of the last digit written
};

// "1.981(11)" -> 1.981, 0.011; "90.0000" -> 90, none.
Listed parse_value(const std::string& t) {
    Listed l;
    const auto p = t.find('(');
    const std::string v = t.substr(0, p);
    l.value = std::stod(v);
    const auto dot = v.find('.');
    const int decimals = dot == std::string::npos ? 0 : int(v.size() - dot - 1);
    l.half_digit = 0.5 * std::pow(10.0, -decimals);
    if (p != std::string::npos) l.su = std::stod(t.substr(p + 1, t.find(')') - p - 1)) * 2.0 * l.half_digit;
    return l;
}

struct Reference {
    char kind;
    std::string a, b, c; // D: centre, neighbour; A: vertex and the two ends in order; B: the atom
    double value, su;
    // B lines hold the sum and its su where the others hold a label
    double b_value() const { return std::stod(b); }
    double b_su() const { return value; }
};

std::vector<Reference> read_reference(const std::string& name) {
    std::vector<Reference> r;
    std::istringstream in(slurp(fs::path(KOVALENT_TEST_DATA) / "symmetry_su" / (name + ".ref")));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        Reference e{};
        w >> e.kind >> e.a >> e.b;
        if (e.kind == 'A') w >> e.c;
        w >> e.value;
        if (e.kind != 'B') w >> e.su;
        r.push_back(e);
    }
    return r;
}

// A listed su agrees with a reference: none where numpy has none, else within 15 % plus the rounding.
bool su_agrees(const Listed& l, double ref) {
    if (ref < 1.0e-6) return !l.su;
    return l.su && std::fabs(*l.su - ref) <= 0.15 * ref + l.half_digit;
}

} // namespace

TEST(KovalentSymmetrySu, ListingEqualsFirstOrderPropagation) {
    const char* const names[] = {"spinel",  "cassiterite", "corundum", "corundum_r",
                                 "zincite", "baddeleyite", "triclinic"};
    const std::regex distance(R"(^\s+\d+\s+\d+\s+\d+\s+\(\s*(\S+)\s*\)-\(\s*(\S+)\s*\):\s*(\S+))");
    const std::regex angle(R"(^\s+\(\s*(\S+)\s*\)-\(\s*(\S+)\s*\)-\(\s*(\S+)\s*\):\s*(\S+))");
    for (const char* name : names) {
        Scratch s(std::string("su_") + name);
        fs::copy_file(fs::path(KOVALENT_TEST_DATA) / "symmetry_su" / (std::string(name) + ".tsl"),
                      s.dir / (std::string(name) + ".tsl"));
        std::string screen;
        ASSERT_EQ(run({name}, screen), 0) << screen;
        const auto ref = read_reference(name);
        const std::string lst = slurp(std::string(name) + ".bvs");
        std::istringstream in(lst);
        int distances = 0, angles = 0, without_su = 0;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, distance)) {
                ++distances;
                const Listed l = parse_value(m[3]);
                bool found = false;
                for (const auto& r : ref)
                    found =
                        found || (r.kind == 'D' && r.a == m[1] && r.b == m[2] &&
                                  std::fabs(r.value - l.value) <= l.half_digit + 1e-4 && su_agrees(l, r.su));
                EXPECT_TRUE(found) << name << ": " << line;
            } else if (std::regex_search(line, m, angle)) {
                ++angles;
                const Listed l = parse_value(m[4]);
                without_su += !l.su;
                // the text is whole: a value with a long su keeps its closing parenthesis
                EXPECT_EQ(std::string(m[4]).find('(') == std::string::npos,
                          std::string(m[4]).find(')') == std::string::npos)
                    << name << ": " << line;
                std::string e1 = m[1], e2 = m[3];
                if (e2 < e1) std::swap(e1, e2);
                bool found = false;
                for (const auto& r : ref)
                    found =
                        found || (r.kind == 'A' && r.a == m[2] && r.b == e1 && r.c == e2 &&
                                  std::fabs(r.value - l.value) <= l.half_digit + 2e-4 && su_agrees(l, r.su));
                EXPECT_TRUE(found) << name << ": " << line;
            }
        }
        EXPECT_GT(distances, 3) << name;
        EXPECT_GT(angles, 3) << name;
        // Every listed distance su at full precision (the coordination table the run leaves behind).
        const auto& t = TSML_Geometry::Coord_Table;
        for (std::size_t i = 0; i < t.Neighbour_Count.size(); ++i)
            for (int k = 0; k < t.Neighbour_Count[i]; ++k) {
                const double d = t.Neighbour_Dist[i][std::size_t(k)],
                             sd = t.Neighbour_Dist_Sigma[i][std::size_t(k)];
                double best = -1.0;
                for (const auto& r : ref)
                    if (r.kind == 'D' && std::fabs(r.value - d) < 2e-4 &&
                        (best < 0 || std::fabs(r.su - sd) < std::fabs(best - sd)))
                        best = r.su;
                ASSERT_GE(best, 0.0) << name << " distance " << d;
                EXPECT_NEAR(sd, best, 0.02 * best + 1e-7) << name << " distance " << d;
            }
        // The bond-valence sums' su: the bonds of one site move together (their covariance, not their su
        // in quadrature); the listing gives them in the decimals their su needs.
        {
            std::istringstream bl(lst);
            std::string label;
            int sums = 0;
            const std::regex head(R"(coordination of atom: (\S+))"), sum(R"(Sums: +([0-9.]+)\( *([0-9]+)\))");
            for (std::string line; std::getline(bl, line);) {
                std::smatch m;
                if (std::regex_search(line, m, head)) label = m[1];
                if (!std::regex_search(line, m, sum)) continue;
                ++sums;
                const std::string vt = m[1];
                const std::size_t dot = vt.find('.');
                const int decimals = dot == std::string::npos ? 0 : int(vt.size() - dot - 1);
                const double v = std::stod(vt), sv = std::stod(m[2]) * std::pow(10.0, -decimals);
                bool found = false;
                for (const auto& r : ref)
                    found = found || (r.kind == 'B' && r.a == label && std::fabs(r.b_value() - v) <= 6e-4 &&
                                      std::fabs(sv - r.b_su()) <= 0.15 * r.b_su() + 5e-4);
                EXPECT_TRUE(found) << name << ' ' << label << ": " << line;
            }
            EXPECT_EQ(sums, int(std::count_if(ref.begin(), ref.end(), [](const Reference& r) { return r.kind == 'B'; })))
                << name;
        }
        if (std::string(name) == "spinel" || std::string(name) == "cassiterite") {
            EXPECT_GT(without_su, 0) << name;
        }
    }
}
