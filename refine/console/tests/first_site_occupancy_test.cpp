// Occupancies in every file a run writes them to, with a partly occupied first site (rutile with Ti
// half occupied): the structure CIF, the SHELX file and the Fourier command file, each against the
// true occupancy Occ / (m / M) with the site multiplicities of cctbx (tools/site_occupancies_cctbx.py:
// P 42/m n m, Ti at 2a m 2, O at 4f m 4, M 16). The files once divided every occupancy by the first
// site's (Ti 1.0, O 2.0; SHELX 10.125 and 10.5 beside its own UNIT 1 4).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Occupancy_Data = std::string(TESSERA_TEST_DATA) + "/occupancy/";

// The whitespace-separated fields of the first line of text starting with start.
std::vector<std::string> fields_of(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(start, 0) == 0) {
            std::istringstream w(l);
            std::vector<std::string> f;
            for (std::string x; w >> x;) f.push_back(x);
            return f;
        }
    return {};
}

TEST(FirstSiteOccupancy, EveryWriterGivesTheTrueOccupancy) {
    // The job with the CIF (Rpa -1) and the SHELX file (Fou 2), then with the Fourier command file (Fou 4).
    const std::string text = Test_Support::File_Text(Occupancy_Data + "rutile_half_ti.pcr");
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    const std::string flags = "   0   0   1   0   4   0   1  10   0   2   0", rpa = "\n   0   0   0   0   0   0\n";
    crvk_job::Job a("occ_cif", "rut", {}, Occupancy_Data, [&](const std::string& d) {
        std::ofstream(d + "/rut.pcr") << [&] {
            std::string t = with(rpa, "\n   0   0   0  -1   0   0\n");
            return t;
        }();
        std::ofstream dat(d + "/rut.dat");
        dat << "XYDATA\nflat\nx\nx\n!\n!\n";
        for (int i = 0; i < 2201; ++i) dat << 15 + 0.05 * i << " 100.0 10.0\n";
    });
    ASSERT_EQ(a.status, 0);
    crvk_job::Job b("occ_fou", "rut", {}, Occupancy_Data, [&](const std::string& d) {
        std::ofstream(d + "/rut.pcr") << with(flags, "   0   0   1   0   4   0   1  10   0   4   0");
        std::ofstream dat(d + "/rut.dat");
        dat << "XYDATA\nflat\nx\nx\n!\n!\n";
        for (int i = 0; i < 2201; ++i) dat << 15 + 0.05 * i << " 100.0 10.0\n";
    });
    ASSERT_EQ(b.status, 0);
    const std::string cif = Test_Support::File_Text(a.dir.file("rut.cif"));
    const std::string ins = Test_Support::File_Text(a.dir.file("rut.ins"));
    const std::string inp = Test_Support::File_Text(b.dir.file("rut.inp"));
    struct Site {
        const char* label;
        double occ;   // the true occupancy (cctbx)
        double m_M;   // m / M (cctbx)
    };
    for (const Site& s : {Site{"Ti", 0.5, 2.0 / 16.0}, Site{"O", 1.0, 4.0 / 16.0}}) {
        SCOPED_TRACE(s.label);
        // CIF: label x y z Uiso occupancy type symbol
        const auto c = fields_of(cif, std::string(" ") + s.label + " ");
        ASSERT_GE(c.size(), 6u);
        EXPECT_NEAR(std::stod(c[5]), s.occ, 1e-5);
        // SHELX: label sfac x y z 10 + occupancy x m/M
        const auto x = fields_of(ins, std::string(s.label) + " ");
        ASSERT_GE(x.size(), 6u);
        EXPECT_NEAR(std::stod(x[5]), 10.0 + s.occ * s.m_M, 1e-5);
        // Fourier command file: Atom label x y z occupancy
        const auto f = fields_of(inp, std::string("Atom  ") + s.label + " ");
        ASSERT_GE(f.size(), 6u);
        EXPECT_NEAR(std::stod(f[5]), s.occ, 1e-5);
    }
    // The SHELX file's own UNIT line counts the same cell content: 2 x 0.5 Ti and 4 O.
    EXPECT_EQ(fields_of(ins, "UNIT"), (std::vector<std::string>{"UNIT", "1", "4"}));
}

} // namespace
