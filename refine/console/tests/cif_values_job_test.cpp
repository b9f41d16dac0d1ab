// Values and su of the structure CIF of whole runs against outside references: U_iso_or_equiv of an
// anisotropic atom on monoclinic and triclinic axes against cctbx's U_eq (tools/cif_ueq_cctbx.py: 0.020518
// and 0.017268, where the diagonal mean gave 0.020 and 0.015), and values tied to a parameter by a
// codeword multiplier against the run's own .sum: F's B coded 70.50 (half of Ca's shift) takes its own
// B and su, not Ca's; Zn's beta12 coded 70.50 (half of beta11) half of U11's su; a cell tied to another
// phase's by its codewords keeps its own lengths, and the parameter they share lists its first item's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Values_Data = std::string(TESSERA_TEST_DATA) + "/cif_values/";
const std::string Cell_Ties = std::string(TESSERA_SOURCE_DIR) + "/tests/examples/data/cell_ties/";

using Test_Support::Words;

// The fields of the first line of text whose first field is label, after the line holding marker.
std::vector<std::string> row_after(const std::string& text, const std::string& marker, const std::string& label) {
    std::istringstream in(text);
    bool on = false;
    for (std::string l; std::getline(in, l);) {
        if (l.find(marker) != std::string::npos) on = true;
        if (!on) continue;
        const auto f = Words(l);
        if (!f.empty() && f[0] == label) return f;
    }
    return {};
}

// A CIF number with its su in brackets, "0.00822(11)" -> (0.00822, 0.00011); no brackets: su 0.
std::pair<double, double> value_su(const std::string& t) {
    const auto open = t.find('(');
    const double v = std::stod(t.substr(0, open));
    if (open == std::string::npos) return {v, 0.0};
    const auto dot = t.find('.');
    const int decimals = dot == std::string::npos || dot > open ? 0 : int(open - dot - 1);
    return {v, std::stod(t.substr(open + 1)) * std::pow(10.0, -decimals)};
}

void flat_pattern(const std::string& path) {
    std::ofstream f(path);
    f << "XYDATA\nflat\nx\nx\n!\n!\n";
    for (int i = 0; i < 2201; ++i) f << 15 + 0.05 * i << " 100.0 10.0\n";
}

TEST(CifValuesJob, UeqOfOneAnisotropicAtomAgainstCctbx) {
    struct Case {
        const char* job;
        double ueq; // cctbx
    };
    for (const Case& c : {Case{"ueq_monoclinic", 0.020518}, Case{"ueq_triclinic", 0.017268}}) {
        SCOPED_TRACE(c.job);
        crvk_job::Job job(c.job, c.job, {{std::string(c.job) + ".pcr", std::string(c.job) + ".pcr"}}, Values_Data,
                          [](const std::string& d) { flat_pattern(d + "/mono.dat"); });
        ASSERT_EQ(job.status, 0);
        const auto f = row_after(Test_Support::File_Text(job.dir.file(std::string(c.job) + ".cif")), "_atom_site_type_symbol", "Fe");
        ASSERT_GE(f.size(), 7u);
        EXPECT_EQ(f[6], "Uani");
        EXPECT_NEAR(value_su(f[4]).first, c.ueq, 1.5e-5);
    }
}

TEST(CifValuesJob, CodewordMultipliersTakeTheAtomsOwnValueAndSu) {
    const double Eight_Pi2 = 78.95683520871486;
    {
        crvk_job::Job job("coded_b", "caf2_coded_b", {{"caf2_coded_b.pcr", "caf2_coded_b.pcr"}, {Cell_Ties + "cubic_caf2.dat", "cubic_caf2.dat"}},
                          Values_Data);
        ASSERT_EQ(job.status, 0);
        const std::string sum = Test_Support::File_Text(job.dir.file("caf2_coded_b.sum"));
        const std::string cif = Test_Support::File_Text(job.dir.file("caf2_coded_b.cif"));
        for (const char* atom : {"Ca", "F"}) {
            SCOPED_TRACE(atom);
            // .sum: label x( ) y( ) z( ) B( su) ...: the B and its su in the field after the three coordinates
            std::istringstream in(sum);
            double b = 0, sb = -1;
            for (std::string l; std::getline(in, l);)
                if (l.rfind(std::string(" ") + atom + " ", 0) == 0) {
                    // " F       0.25000(   0)  0.25000(   0)  0.25000(   0)  0.649(  8)  ..."
                    std::string t = l;
                    for (auto& ch : t)
                        if (ch == '(' || ch == ')') ch = ' ';
                    const auto f = Words(t);
                    ASSERT_GE(f.size(), 9u);
                    b = std::stod(f[7]);
                    const auto dot = f[7].find('.');
                    sb = std::stod(f[8]) * std::pow(10.0, -int(f[7].size() - dot - 1));
                    break;
                }
            ASSERT_GE(sb, 0.0);
            const auto f = row_after(cif, "_atom_site_type_symbol", atom);
            ASSERT_GE(f.size(), 7u);
            const auto [u, su] = value_su(f[4]);
            EXPECT_NEAR(u, b / Eight_Pi2, 0.0006 / Eight_Pi2 + 5e-5); // the CIF rounds to its su
            EXPECT_NEAR(su, sb / Eight_Pi2, 0.6 * sb / Eight_Pi2 + 2e-5);
        }
    }
    {
        crvk_job::Job job("coded_betas", "zno_coded_betas",
                          {{"zno_coded_betas.pcr", "zno_coded_betas.pcr"}, {Cell_Ties + "hexagonal_zno.dat", "hexagonal_zno.dat"}},
                          Values_Data);
        ASSERT_EQ(job.status, 0);
        // label U11 U22 U33 U12 U13 U23: U12 is U11 / 2 in value and su
        const auto f = row_after(Test_Support::File_Text(job.dir.file("zno_coded_betas.cif")), "_atom_site_aniso_type_symbol", "Zn");
        ASSERT_GE(f.size(), 7u);
        const auto u11 = value_su(f[1]), u12 = value_su(f[4]);
        ASSERT_GT(u11.second, 0.0);
        EXPECT_NEAR(u12.first, u11.first / 2, 0.6 * std::fabs(u11.first) / 2 * 0.1 + 1e-4);
        EXPECT_NEAR(u12.second / u11.second, 0.5, 0.1);
    }
}

// CaF2 twice, on its cubic axes and on body-centred tetragonal ones whose metric coefficients are tied to
// the cubic a (a' by codeword 32.00, A' = 2A; c' by 31.00), in either order: each block of the CIF lists
// its own phase's lengths, with a' = a/sqrt2 and su(a') = su(a)/sqrt2, and a volume equal to their
// product; the final list gives the parameter the value and su of the item that names it (phase 1's a).
TEST(CifValuesJob, CellTiedToAnotherPhaseKeepsItsOwnLengths) {
    struct Order {
        const char* job;
        const char* first; // the block of phase 1
    };
    for (const Order& order : {Order{"caf2_two_cells", "cubic_caf2"}, Order{"caf2_two_cells_bct_first", "bct_caf2"}}) {
        SCOPED_TRACE(order.job);
        const std::string pcr = std::string(order.job) + ".pcr";
        crvk_job::Job job(order.job, order.job, {{pcr, pcr}, {Cell_Ties + "cubic_caf2.dat", "cubic_caf2.dat"}}, Values_Data);
        ASSERT_EQ(job.status, 0);
        const std::string cif = Test_Support::File_Text(job.dir.file(std::string(order.job) + ".cif"));
        auto item = [&](const std::string& block, const std::string& name) {
            const auto f = row_after(cif, "data_" + block, name);
            return f.size() >= 2 ? value_su(f[1]) : std::pair<double, double>{0.0, -1.0};
        };
        const auto a = item("cubic_caf2", "_cell_length_a");
        ASSERT_GT(a.second, 0.0);
        struct Row {
            const char* block;
            double a, c; // in units of the cubic a
        };
        for (const Row& r : {Row{"cubic_caf2", 1.0, 1.0}, Row{"bct_caf2", 1.0 / std::sqrt(2.0), 1.0}}) {
            SCOPED_TRACE(r.block);
            const auto la = item(r.block, "_cell_length_a"), lb = item(r.block, "_cell_length_b"),
                       lc = item(r.block, "_cell_length_c"), v = item(r.block, "_cell_volume");
            EXPECT_NEAR(la.first, r.a * a.first, 1.5e-5);
            EXPECT_NEAR(lb.first, r.a * a.first, 1.5e-5);
            EXPECT_NEAR(lc.first, r.c * a.first, 1.5e-5);
            EXPECT_NEAR(la.second, r.a * a.second, 0.15 * r.a * a.second); // the CIF rounds the su to two digits
            EXPECT_NEAR(lc.second, r.c * a.second, 0.15 * r.c * a.second);
            EXPECT_NEAR(la.first * lb.first * lc.first, v.first, 2e-5 * v.first);
        }
        const auto par = crvk_job::Refined(Test_Support::Text_Lines(Test_Support::File_Text(job.dir.file(std::string(order.job) + ".out"))));
        ASSERT_TRUE(par.count("Cell_A_ph1_pat1"));
        const auto named = item(order.first, "_cell_length_a");
        EXPECT_NEAR(par.at("Cell_A_ph1_pat1").first, named.first, 1.5e-5);
        EXPECT_NEAR(par.at("Cell_A_ph1_pat1").second, named.second, 0.15 * named.second);
    }
}

} // namespace
