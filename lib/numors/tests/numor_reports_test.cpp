// Numor header reports: the short single-crystal report of a generated numor against a listing written by
// hand from the report's layout table, and the layout rules of the other forms as a table of cases.
#include <gtest/gtest.h>

#include <sstream>

#include "numor_test_data.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/numor_reports.hpp"
#include "numors/sxtal_readers.hpp"

using namespace TSML_Numors;

namespace {

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

TEST(NumorReports, SxtalHeaderReportOfAGeneratedNumor) {
    Set_Default_Diffractometer(); // angle unit "deg "
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(Numor_Test::data("rk7_omega"), "RK7", n, true);
    ASSERT_FALSE(Err_Numors.Err_Flag);
    std::ostringstream out;
    Write_SXTAL_Numor_Info(n, out);
    EXPECT_EQ(out.str(), Numor_Test::read_text(Numor_Test::data("rk7_omega_header.txt")));
}

TEST(NumorReports, LayoutRules) {
    Set_Default_Diffractometer();
    Numor_Powder_Type p;
    p.Numor = 123456;
    p.Instrument = "RK2";
    p.N_Cells = 25;
    p.N_Frames = 2;
    p.Counts.allocate(25, 2, 1.0f);
    p.Counts(1, 1) = 2.5f;
    p.Counts(2, 1) = -2.5f;
    p.Time = 3.0f;
    std::ostringstream s1, s2;
    Write_Powder_Numor_Info(p, s1);
    Write_Powder_Numor_Full_Info(p, s2);
    auto sh = lines_of(s1.str()), full = lines_of(s2.str());
    EXPECT_EQ(sh[1], " ---  Header Information about the NUMOR: 123456 of instrument RK2");
    EXPECT_EQ(sh[11], "    TIME(seg):          3.000");
    EXPECT_EQ(full[17], "    TIME(min):          3.000");
    EXPECT_EQ(full.back(), "       1       1       1       1       1");
    EXPECT_EQ(full[full.size() - 6], "       3      -3       1       1       1       1       1       1       1       1");
    EXPECT_EQ(full[full.size() - 7], "  Profile with all counts in detector: ");
    // without frames the full forms end with the profile title
    Numor_Powder_Type none = p;
    none.N_Frames = 0;
    std::ostringstream s4;
    Write_Powder_Numor_Full_Info(none, s4);
    EXPECT_EQ(lines_of(s4.str()).back(), "  Profile with all counts in detector: ");
    p.Numor = 1234567;
    std::ostringstream s3;
    Write_Powder_Numor_Info(p, s3);
    EXPECT_EQ(lines_of(s3.str())[1], " ---  Header Information about the NUMOR: ****** of instrument RK2");

    // scan units of the single-crystal forms, and a full form over a record without Point_Params rows 4, 5
    struct Case {
        const char* scan;
        const char* tail;
    };
    for (const Case& c : {Case{"phi", " r.l.u."}, Case{"PHI", " deg "}, Case{"omega", " deg "}}) {
        Numor_SXTAL_Type n;
        n.Scan_Type = c.scan;
        n.N_Frames = 1;
        n.N_Cells = 2;
        n.Point_Params.allocate(3, 1, 2.0f);
        n.Counts.allocate(2, 1, 1.5f);
        std::ostringstream o;
        Write_SXTAL_Numor_Full_Info(n, o);
        auto l = lines_of(o.str());
        EXPECT_EQ(l[17], "     SCAN_START:          0.000" + std::string(c.tail)) << c.scan;
        EXPECT_EQ(l[14], "    ANGLE_OMEGA:          0.000 deg ");
        EXPECT_EQ(l.back(), "        2.00        2.00        0.00        0.00       2       3");
    }
}

} // namespace
