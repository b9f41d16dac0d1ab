// "Orbit of an Atom" against python3-spglib 2.0.2: 200 cases of data/spglib_orbits.txt, written by
// torvane_spglib_orbit_peer.py from spglib's magnetic operations with numpy: the positions of the orbit,
// and the moment maps (time inversion included) that carry the constrained moment to each of them and
// that leave it unchanged at its own site.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "magnetic/magsym_from_db.hpp"
#include "report_test_support.hpp"
#include "torvane/torvane_reports.hpp"

namespace {

struct Site {
    double x[3];
    double m[3];
};

using Map = std::array<int, 9>; // row by row

struct Orbit_Case {
    int group = 0;
    std::string field;
    double moment[3];
    std::vector<Map> fixing;
    std::vector<std::pair<Site, Map>> sites; // the site's moment unused
};

void read_map(std::istream& s, Map& a) {
    for (int& v : a) s >> v;
}

std::array<double, 3> apply(const Map& a, const double (&m)[3]) {
    std::array<double, 3> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i] += a[3 * i + j] * m[j];
    return r;
}

std::vector<Orbit_Case> peer_cases() {
    std::vector<Orbit_Case> cases;
    std::ifstream in(std::string(TORVANE_TEST_DATA) + "/spglib_orbits.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "C") {
            Orbit_Case c;
            double v[6];
            s >> c.group;
            for (double& x : v) s >> x;
            std::ostringstream f;
            for (double x : v) f << x << ' ';
            c.field = f.str();
            for (int i = 0; i < 3; ++i) c.moment[i] = v[3 + i];
            cases.push_back(c);
        } else if (tag == "S" && !cases.empty()) {
            Map a{};
            read_map(s, a);
            cases.back().fixing.push_back(a);
        } else if (tag == "P" && !cases.empty()) {
            Site p{};
            Map a{};
            for (double& x : p.x) s >> x;
            read_map(s, a);
            cases.back().sites.emplace_back(p, a);
        }
    }
    return cases;
}

// The sites of the report's lines "  k:  x y z  M=  mx my mz".
std::vector<Site> report_sites(const std::string& text) {
    std::vector<Site> out;
    for (const auto& l : Report_Tests::Crlf_Lines(text)) {
        Site p{};
        int k = 0;
        if (std::sscanf(l.c_str(), "%d: %lf %lf %lf M= %lf %lf %lf", &k, &p.x[0], &p.x[1], &p.x[2], &p.m[0], &p.m[1],
                        &p.m[2]) == 7)
            out.push_back(p);
    }
    return out;
}

bool same_site(const Site& a, const Site& b) {
    for (int i = 0; i < 3; ++i) {
        double d = std::fmod(std::fabs(a.x[i] - b.x[i]), 1.0);
        if (std::min(d, 1.0 - d) > 2e-5) return false;
    }
    return true;
}

TEST(TorvanePeer, OrbitsEqualSpglib) {
    NEED_DATA_BASE();
    const auto cases = peer_cases();
    ASSERT_EQ(cases.size(), 200u);
    int special = 0;
    for (const auto& c : cases) {
        Torvane::Magnetic_Space_Group_Type g;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(*db, std::to_string(c.group), "", g);
        ASSERT_EQ(g.shubnikov_number, c.group);
        std::string text, message;
        ASSERT_TRUE(Torvane::Show_Magnetic_Orbit(g, c.field, text, message)) << c.group << ": " << message;
        const auto mine = report_sites(text);
        ASSERT_EQ(mine.size(), c.sites.size()) << "group " << c.group << " at " << c.field << "\n" << text;
        const std::string where = "group " + std::to_string(c.group) + " at " + c.field + "\n" + text;
        // the first line is the position itself with the constrained moment: every operation fixing
        // the site leaves it, and it is the typed moment where only the identity fixes the site
        ASSERT_TRUE(same_site(mine[0], c.sites[0].first)) << where;
        const Site& first = mine[0];
        for (const Map& a : c.fixing) {
            const auto r = apply(a, first.m);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], first.m[i], 2e-5) << where;
        }
        if (c.fixing.size() == 1)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(first.m[i], c.moment[i], 2e-5) << where;
        special += c.fixing.size() > 1;
        for (const auto& [p, a] : c.sites) {
            const Site* found = nullptr;
            for (const Site& q : mine)
                if (same_site(p, q)) found = &q;
            ASSERT_NE(found, nullptr) << "no site " << p.x[0] << " " << p.x[1] << " " << p.x[2] << " in " << where;
            const auto r = apply(a, first.m);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(found->m[i], r[i], 5e-5) << where;
        }
    }
    EXPECT_GE(special, 40);
}

} // namespace
