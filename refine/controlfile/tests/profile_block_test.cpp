// The profile block of a phase: hand-written blocks read, written in the writer's layout (golden files)
// and read back into the same state; the cell step; the refusals with their codes and line numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data_rows.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/profile_block_rules.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

std::string Data(const std::string& name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

Refinement_Dims Small() {
    Refinement_Dims d;
    d.NPATT = 3;
    d.NPHT = 2;
    d.MPAR = 130;
    d.NATS = 4;
    return d;
}

using Setup = std::function<void(Engine_State&)>;

// What the header lines of the run and of the phase leave before the profile block is read.
std::unique_ptr<Engine_State> Fresh(const Setup& setup) {
    auto st = Make_Engine_State(Small());
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    st->PP.Contrib(1, 1) = 1;
    st->PP.Npr(1, 1) = 7;
    st->Ph.LAUE_CLASS(1) = 3;
    st->Pat.Nor(1) = 1;
    setup(*st);
    FindFMT_Status = {};
    return st;
}

bool Read_Text(Engine_State& st, const std::string& text, const std::string& name = {}) {
    auto src = Line_Source::From_Text(text, name);
    Pcr_Reader r(st, src);
    return Read_Profile_Block(r, 1);
}

std::string Write_Phase(const Engine_State& st, int p) {
    Pcr_Writer w(st);
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.PP.Contrib(p, n) != 0) Write_Profile_Block(w, p, n);
    return w.out;
}

std::string Messages() {
    std::string m;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) m += FindFMT_Status.Mess_Lines[i].trimmed() + "\n";
    return m;
}

// Lines of a plain block: shape, half-widths, cell, preferred orientation and asymmetry.
const std::string Shape = " 1 0 0 0 0 0 0\n 0 0 0 0 0 0\n";
const std::string Width = " 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n";
const std::string Cell = " 5 5 5 90 90 90\n 0 0 0 0 0 0\n";
const std::string Pref = " 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";

struct Round_Trip_Case {
    const char* name; // the hand-written block name.pcr and the writer's golden name.out
    Setup setup;
    const char* label = "";
};

const Round_Trip_Case Round_Trips[] = {
    {"profile_cw",
     [](Engine_State& st) {
         st.PP.Ph_Shift(1, 1) = 1;
         st.Ph.Sol(1) = 1;
     }},
    {"profile_tof",
     [](Engine_State& st) {
         st.Pat.Uni(1) = 1;
         st.Pat.Job(1) = -1;
         st.PP.Npr(1, 1) = 10;
         st.Ph.Jbt(1) = 2;
         st.Ph.LAUE_CLASS(1) = 13;
     }},
    {"profile_sf",
     [](Engine_State& st) {
         st.PP.Irf(1, 1) = 4;
         st.Ph.LAUE_CLASS(1) = 12;
     }},
    {"profile_domains",
     [](Engine_State& st) {
         st.PP.Irf(1, 1) = -4;
         st.Ph.N_Domains(1) = 7;
         st.Ph.LAUE_CLASS(1) = 14;
     }},
    {"profile_axes",
     [](Engine_State& st) {
         st.Ctl.Num_Patterns = 3;
         st.PP.Contrib(1, 3) = 1; // pattern 2 has no block of this phase
         st.PP.Npr(1, 1) = 12;
         st.PP.Npr(1, 3) = 9;
         st.Pat.Nor(1) = 3;
         st.Pat.UVW2_Flag(1) = 1;
         st.Pat.Job(3) = -1;
         st.Pat.Nor(3) = 1;
         st.Ph.LAUE_CLASS(1) = 9;
     }},
    // The integrated form is chosen by one rule in reader and writer: Cry 4 alone selects it, with the
    // domain groups counted by N_Domains and no second half-width line in a time-of-flight pattern.
    {"profile_domains",
     [](Engine_State& st) {
         st.Ctl.ICRYG = 4;
         st.Ph.N_Domains(1) = 7;
         st.Ph.LAUE_CLASS(1) = 14;
     },
     "Cry 4 with domains"},
    {"profile_sf",
     [](Engine_State& st) {
         st.Ctl.ICRYG = 4;
         st.Pat.Uni(1) = 1;
         st.Ph.LAUE_CLASS(1) = 12;
     },
     "Cry 4 in a time-of-flight pattern"},
    // The shift line is read for every nonzero Sol, as it is written.
    {"profile_cw",
     [](Engine_State& st) {
         st.PP.Ph_Shift(1, 1) = 1;
         st.Ph.Sol(1) = 2;
     },
     "Sol 2"},
};

TEST(ProfileBlock, HandWrittenBlocksReadWriteAndReadBack) {
    for (const auto& c : Round_Trips) {
        SCOPED_TRACE(std::string(c.name) + " " + c.label);
        auto a = Fresh(c.setup);
        ASSERT_TRUE(Read_Text(*a, Slurp(Data(std::string(c.name) + ".pcr")))) << Messages();
        const std::string first = Write_Phase(*a, 1);
        EXPECT_EQ(first, Slurp(Data(std::string(c.name) + ".out")));

        auto b = Fresh(c.setup);
        ASSERT_TRUE(Read_Text(*b, first)) << Messages();
        EXPECT_EQ(Write_Phase(*b, 1), first);
        EXPECT_TRUE(Differing_Stores(*a, *b).empty()) << ::testing::PrintToString(Differing_Stores(*a, *b));
    }
}

TEST(ProfileBlock, ValuesLandInTheirSlots) {
    auto st = Fresh(Round_Trips[0].setup);
    ASSERT_TRUE(Read_Text(*st, Slurp(Data("profile_cw.pcr")))) << Messages();
    const auto& pp = st->PP;
    EXPECT_FLOAT_EQ(pp.Prof_Par(1, 1, 1), 1.4372f);
    EXPECT_EQ(pp.Prof_Par(1, 17, 1), 0.0f); // Npr 7: Shape1 dropped, its codeword kept
    EXPECT_FLOAT_EQ(pp.Prof_Mult(1, 17, 1), 21.0f);
    EXPECT_FLOAT_EQ(pp.Prof_Par(1, 4, 1), -0.4567f);
    EXPECT_FLOAT_EQ(pp.Prof_Mult(1, 16, 1), 61.0f);
    EXPECT_FLOAT_EQ(pp.Prof_Par(1, 12, 1), 1.0f); // Nor 1: Pref1 0 becomes 1
    EXPECT_FLOAT_EQ(pp.Prof_Par(1, 95, 1), 0.0123f);
    EXPECT_FLOAT_EQ(pp.Prof_Par(1, 64, 1), 0.00321f);
    EXPECT_FLOAT_EQ(pp.Prof_Mult(1, 64, 1), 141.0f);
    EXPECT_EQ(st->Ph.ModS(1), -2);
    EXPECT_EQ(st->Ph.Shift_Cond(4, 2, 1), 2);
    EXPECT_EQ(st->Ph.Shift_Cond(5, 2, 1), 1);
    EXPECT_EQ(st->Ph.Cell_Info(1).trimmed(), "#Cell Info  PbSO4 at room temperature");
    // The cell as written stays in Phase_Cell; slots 6..11 hold the metric coefficients.
    EXPECT_FLOAT_EQ(pp.Phase_Cell(1, 1, 1), 8.4796f);
    EXPECT_NEAR(pp.Prof_Par(1, 6, 1), 1.0 / (8.4796 * 8.4796), 1e-8);
    EXPECT_NEAR(pp.Prof_Par(1, 8, 1), 1.0 / (6.9582 * 6.9582), 1e-8);
    EXPECT_FLOAT_EQ(pp.Prof_Mult(1, 8, 1), 91.0f);

    auto tof = Fresh(Round_Trips[1].setup);
    ASSERT_TRUE(Read_Text(*tof, Slurp(Data("profile_tof.pcr")))) << Messages();
    EXPECT_EQ(tof->PP.Prof_Par(1, 17, 1), 0.0f); // profile matching in TOF: no Extinc
    EXPECT_EQ(tof->PP.Prof_Mult(1, 17, 1), 0.0f);
    EXPECT_FLOAT_EQ(tof->PP.Prof_Par(1, 48, 1), 3.1f);
    EXPECT_FLOAT_EQ(tof->PP.Prof_Par(1, 63, 1), 0.04f);

    auto sf = Fresh(Round_Trips[2].setup);
    ASSERT_TRUE(Read_Text(*sf, Slurp(Data("profile_sf.pcr")))) << Messages();
    EXPECT_EQ(sf->PP.Num_ScaleFact(1, 1), 8);
    EXPECT_FLOAT_EQ(sf->PP.Prof_Par(1, 21, 1), 0.3f);
    EXPECT_FLOAT_EQ(sf->PP.Prof_Mult(1, 21, 1), 21.0f);
    EXPECT_EQ(sf->Ph.Ext_Model(1), 1); // an extinction codeword turns the model on
    for (int k = 6; k <= 11; ++k) EXPECT_EQ(sf->PP.Prof_Mult(1, k, 1), 0.0f) << k; // no cell refinement
    EXPECT_FLOAT_EQ(sf->PP.Prof_Par(1, 35, 1), 0.002f);

    auto ax = Fresh(Round_Trips[4].setup);
    ASSERT_TRUE(Read_Text(*ax, Slurp(Data("profile_axes.pcr")))) << Messages();
    EXPECT_EQ(ax->PP.naxes(1, 1), 2);
    EXPECT_EQ(ax->PP.N_Int_steps(1, 1), 20);            // Nor 3 with 0 steps
    EXPECT_FLOAT_EQ(ax->PP.Prof_Par(1, 85, 1), 1.0f);   // MD-r 0 becomes 1
    EXPECT_EQ(ax->PP.Prof_Mult(1, 88, 1), 0.0f);        // last fraction never refined
    EXPECT_FLOAT_EQ(ax->PP.Prof_Mult(1, 86, 1), 51.0f);
    EXPECT_FLOAT_EQ(ax->PP.Pref_Dir(1, 3, 1, 1), 1.0f); // axis 1 is the header direction
    EXPECT_NEAR(ax->PP.Pref_Dir(1, 4, 1, 1), 1.0 / 25.0, 1e-7);                  // 00l: c*^2
    EXPECT_NEAR(ax->PP.Pref_Dir(1, 4, 2, 1), 4.0 / 9.0, 1e-6);                   // 110 on hexagonal axes: 3 a*^2
    EXPECT_FLOAT_EQ(ax->PP.Prof_Par(1, 45, 1), 0.003f);
    EXPECT_FLOAT_EQ(ax->PP.Prof_Mult(1, 42, 3), 111.0f);
    EXPECT_FLOAT_EQ(ax->PP.Prof_Par(1, 1, 3), 0.7f);
    EXPECT_EQ(ax->PP.Prof_Par(1, 1, 2), 0.0f); // pattern 2 untouched
}

// Integrated form with domains: the last fraction is written as one minus the others, and a value read
// for it is not written back.
TEST(ProfileBlock, LastDomainFractionIsTheRest) {
    auto st = Fresh([](Engine_State& s) {
        s.PP.Irf(1, 1) = 4;
        s.Ph.N_Domains(1) = 3;
    });
    ASSERT_TRUE(Read_Text(*st, " 1.5 0.25 0.5 0.9\n 11.0 21.0 31.0 41.0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                               " 5 5 5 90 90 90\n 0 0 0 0 0 0\n 0 0 0 0 0\n 0 0 0 0 0\n"))
        << Messages();
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 4, 1), 0.9f);
    const std::string out = Write_Phase(*st, 1);
    EXPECT_NE(out.find("!    Scale           Dom1        Dom2        Dom3\n"
                       "    1.500        0.250000    0.500000    0.250000\n"
                       "        11.00       21.00       31.00\n"),
              std::string::npos)
        << out;
}

TEST(ProfileBlock, CellStep) {
    // A cubic cell of 10 A: A = B = C = 0.01 and D = E = F = 0; the cell line comes from Phase_Cell.
    auto st = Fresh([](Engine_State& s) {
        s.Ph.LAUE_CLASS(1) = 14;
        s.PP.Pref_Dir(1, 1, 1, 1) = 1.0f;
        s.PP.Pref_Dir(1, 2, 1, 1) = 1.0f;
        s.Ph.Shift_Axis(1, 3) = 2.0f;
    });
    const std::string block = " 1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                              " 10.0 10.02 9.99 90.1 90 90\n 11.0 0 0 0 0 0\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    ASSERT_TRUE(Read_Text(*st, block)) << Messages();
    for (int k = 6; k <= 8; ++k) EXPECT_NEAR(st->PP.Prof_Par(1, k, 1), 0.01, 1e-9) << k;
    for (int k = 9; k <= 11; ++k) EXPECT_NEAR(st->PP.Prof_Par(1, k, 1), 0.0, 1e-9) << k;
    for (int c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(st->PP.Phase_Cell(1, c, 1), 10.0f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 8, 1), 11.0f);
    EXPECT_NEAR(st->PP.Pref_Dir(1, 4, 1, 1), 0.02, 1e-8);
    EXPECT_NEAR(st->Ph.Shift_Axis(1, 4), 0.04, 1e-8);
    EXPECT_NE(Write_Phase(*st, 1).find("  10.000000  10.000000  10.000000  90.000000  90.000000  90.000000   \n"),
              std::string::npos);

    // A magnetic phase of the triclinic class whose angles are 90, 90, 120 with gamma refined takes the
    // hexagonal class after its first pattern, and the constraints of that class in the second.
    auto mag = Fresh([](Engine_State& s) {
        s.Ctl.Num_Patterns = 2;
        s.PP.Contrib(1, 2) = 1;
        s.PP.Npr(1, 2) = 7;
        s.Pat.Nor(2) = 1;
        s.Ph.Jbt(1) = 1;
        s.Ph.LAUE_CLASS(1) = 1;
    });
    const std::string two = " 1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                            " 4.0 4.0 6.0 90 90 120\n 11 11 21 0 0 31\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    const std::string second = " 1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                               " 4.0 4.1 6.0 90.2 90 119\n 11 41 21 0 0 31\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    ASSERT_TRUE(Read_Text(*mag, two + second)) << Messages();
    EXPECT_EQ(mag->Ph.LAUE_CLASS(1), 10);
    EXPECT_FLOAT_EQ(mag->PP.Phase_Cell(1, 2, 2), 4.0f);
    EXPECT_FLOAT_EQ(mag->PP.Phase_Cell(1, 6, 2), 120.0f);
    EXPECT_FLOAT_EQ(mag->PP.Prof_Mult(1, 7, 2), 11.0f);
    EXPECT_NEAR(mag->PP.Prof_Par(1, 11, 2), mag->PP.Prof_Par(1, 6, 2), 1e-9); // F = A on hexagonal axes

    // Gamma fixed as the hexagonal codes give it (a and b on one code, angles 0): hexagonal axes too, so
    // that the fixed gamma stays 120 and the shared a one value. With a and b on codes of their own the
    // class stays.
    const auto magnetic = [] {
        return Fresh([](Engine_State& s) {
            s.Ph.Jbt(1) = 1;
            s.Ph.LAUE_CLASS(1) = 1;
        });
    };
    std::string fixed_gamma = two;
    fixed_gamma.replace(fixed_gamma.find(" 31\n"), 4, " 0\n");
    auto tied = magnetic();
    ASSERT_TRUE(Read_Text(*tied, fixed_gamma)) << Messages();
    EXPECT_EQ(tied->Ph.LAUE_CLASS(1), 10);
    EXPECT_NEAR(tied->PP.Prof_Par(1, 11, 1), tied->PP.Prof_Par(1, 6, 1), 1e-9);
    std::string own_codes = fixed_gamma;
    own_codes.replace(own_codes.find(" 11 11 21"), 9, " 11 41 21");
    auto keep = magnetic();
    ASSERT_TRUE(Read_Text(*keep, own_codes)) << Messages();
    EXPECT_EQ(keep->Ph.LAUE_CLASS(1), 1);
}

// The cell line of the block goes through the cell constraints: the cells of every Laue class of the
// cctbx table (written by the codes' generator from cctbx.uctbx) come out tied in Phase_Cell, with
// their reciprocal metric in slots 6..11 and the tied cell on the line written.
TEST(ProfileBlock, CellLineThroughTheConstraintsAgreesWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_SOURCE_DIR) + "/refine/codes/tests/data/laue_cells_cctbx.txt", '|');
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2]);
        auto st = Fresh([&](Engine_State& s) {
            s.Ph.LAUE_CLASS(1) = std::stoi(row[0]);
            s.Ph.Phase_SpaceGroup(1).Setting_Choice = row[1];
        });
        ASSERT_TRUE(Read_Text(*st, Shape + Width + " " + row[2] + "\n 0 0 0 0 0 0\n" + Pref)) << Messages();
        std::istringstream tied(row[3]), metric(row[4]);
        for (int j = 0; j < 6; ++j) {
            double t = 0, m = 0;
            tied >> t;
            metric >> m;
            EXPECT_NEAR(st->PP.Phase_Cell(1, j + 1, 1), t, 1e-4) << j;
            EXPECT_NEAR(st->PP.Prof_Par(1, 6 + j, 1), m, 2e-5 * std::max(std::fabs(m), 1e-3)) << j;
        }
        const std::string out = Write_Phase(*st, 1);
        auto again = Fresh([&](Engine_State& s) {
            s.Ph.LAUE_CLASS(1) = std::stoi(row[0]);
            s.Ph.Phase_SpaceGroup(1).Setting_Choice = row[1];
        });
        ASSERT_TRUE(Read_Text(*again, out)) << Messages();
        EXPECT_EQ(Write_Phase(*again, 1), out);
    }
}

// A profile-matching phase with an intensity file: a cell after "CELL:" on its second line that differs
// by more than 4 in all replaces the control file's cell.
TEST(ProfileBlock, IntensityFileCell) {
    // One file per process: several checkouts may run the tests at once.
    const std::string path = testing::TempDir() + "profile_block_cell_" + std::to_string(::getpid()) + ".hkl";
    const std::string block = " 1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                              " 10.0 10.0 10.0 90 90 90\n 0 0 0 0 0 0\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    auto with = [&](const char* second_line) {
        std::ofstream(path) << "title\n" << second_line << "\n";
        auto st = Fresh([&](Engine_State& s) {
            s.Ph.Jbt(1) = 3;
            s.Ph.Set_Hkl_File_Name(1, 1, path);
        });
        EXPECT_TRUE(Read_Text(*st, block)) << Messages();
        return st->PP.Phase_Cell(1, 1, 1);
    };
    EXPECT_FLOAT_EQ(with("CELL: 14.5 10 10 90 90 90"), 14.5f);
    EXPECT_FLOAT_EQ(with("CELL: 14.0 10 10 90 90 90"), 10.0f); // exactly 4 keeps it
    EXPECT_FLOAT_EQ(with("CELL: 14.5 10 10 90 90 x"), 10.0f);  // unreadable: kept
    EXPECT_FLOAT_EQ(with("no cell here"), 10.0f);
    std::remove(path.c_str());

    auto st = Fresh([&](Engine_State& s) {
        s.Ph.Jbt(1) = -3;
        s.Ph.Set_Hkl_File_Name(1, 1, path + ".absent");
    });
    EXPECT_FALSE(Read_Text(*st, block));
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(FindFMT_Status.Line_Count, 5);
    EXPECT_EQ(FindFMT_Status.Mess_Lines[0].trimmed(),
              " => Error opening the file " + path + ".absent when checking cell parameters");
}

struct Refusal {
    const char* what;
    Setup setup;
    std::string text;
    int code, line;
    const char* first_message;
};


TEST(ProfileBlock, RefusalsNameTheirLine) {
    const Refusal cases[] = {
        {"zero half-widths without a resolution file", [](Engine_State&) {},
         "! comment\n" + Shape + " 0 0 0 0 0 0 0 0\n", 100, 4, " Zero half-width parameters for phase 1 and NO resolution-file provided!"},
        {"a letter in a real field", [](Engine_State&) {}, Shape + "! U V W\n 0.01 0 x 0 0 0 0 0\n", 0, 4, nullptr},
        {"end of file inside the block", [](Engine_State&) {}, Shape + Width + Cell, -1, 6, nullptr},
        {"six preferred-orientation axes", [](Engine_State& s) { s.Pat.Nor(1) = 2; },
         Shape + Width + Cell + Pref + " 6 0\n", -2, 9, "  Maximum 5 preferred orientation directions"},
        {"a zero preferred-orientation axis", [](Engine_State& s) { s.Pat.Nor(1) = 2; },
         Shape + Width + Cell + Pref + " 1 0\n 0 0 0 1 0 1 0\n", 100, 10,
         " Zero preferred-orientation axis 1 in phase 1 of pattern 1"},
        {"eleven shift conditions", [](Engine_State& s) { s.Ph.Sol(1) = 1; },
         Shape + Width + Cell + Pref + " 0 0 0 -11\n 0 0 0\n", 100, 10, " Too many shift conditions!"},
        {"25 scale factors", [](Engine_State& s) { s.PP.Irf(1, 1) = 4; }, " 1 0 0 0 0 0 25\n", 100, 1,
         " Too many scale factors (25), maximum 24 in phase 1 of pattern 1"},
        {"a size model no line carries", [](Engine_State&) {}, Shape + " 0.01 0 0.01 0 0 0 0 40\n", 100, 3,
         " Invalid Size-Model (40) in phase 1"},
        {"a zero shift axis", [](Engine_State& s) { s.Ph.Sol(1) = 1; },
         Shape + Width + Cell + Pref + " 0 0 0 -1\n 0 0 0\n 0 0 0\n", 100, 11, " Zero shift axis (ModS -1) in phase 1"},
        {"a zero platelet vector", [](Engine_State&) {},
         Shape + " 0.01 0 0.01 0 0 0 0 1\n 0 0 0 0 0 0 0\n" + Cell + Pref + " 0 0 0\n", 100, 9,
         " Zero platelet or needle vector (Size-Model 1) in phase 1"},
        {"end of file in the TLS lines", [](Engine_State& s) { s.Ph.Jbt(1) = 4; s.Ph.Furth(1) = 3; }, Shape + Width + Cell + Pref, -1, 8,
         nullptr},
        {"end of file in the special reflections", [](Engine_State& s) { s.PP.Nsp_Ref(1, 1) = 1; }, Shape + Width + Cell + Pref, -1, 8,
         nullptr},
        {"a cell that cannot be built", [](Engine_State& s) { s.Ph.LAUE_CLASS(1) = 1; },
         Shape + Width + " 5 5 5 30 30 90\n 0 0 0 0 0 0\n" + Pref, 100, 8,
         " Bad cell parameters"},
        {"end of file in the propagation vectors", [](Engine_State& s) { s.Ph.Nvk(1) = 1; }, Shape + Width + Cell + Pref, -1, 8,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Fresh(c.setup);
        EXPECT_FALSE(Read_Text(*st, c.text, "job.pcr"));
        if (c.code != 0) {
            EXPECT_EQ(FindFMT_Status.Err_Code, c.code) << Messages();
        } else {
            EXPECT_GT(FindFMT_Status.Err_Code, 0) << Messages();
        }
        EXPECT_EQ(FindFMT_Status.Line_Count, c.line) << Messages();
        if (c.first_message) {
            EXPECT_EQ(FindFMT_Status.Mess_Lines[0].trimmed(), c.first_message);
        } else if (c.code == 100) {
            EXPECT_NE(Messages().find("job.pcr"), std::string::npos); // a later block names the file
        }
        const std::string what = c.what;
        if (what == "a cell that cannot be built") {
            EXPECT_EQ(FindFMT_Status.Mess_Lines[1].trimmed(), " => Invalid cell parameters for phase 1 in pattern 1");
            EXPECT_EQ(FindFMT_Status.Mess_Lines[2].trimmed(), " => Please check your input file at line: 5");
        }
        if (what == "end of file inside the block") {
            EXPECT_NE(Messages().find("End of file inside the profile block of phase 1 for pattern 1"), std::string::npos);
        }
        if (what == "eleven shift conditions") { // the line of ModS, not the codewords line after it
            EXPECT_EQ(FindFMT_Status.Mess_Lines[1].trimmed(), " => Please check your input file at line: 9");
        }
    }
}

// Values too wide for their fields are written wider, never as asterisks, and read back.
TEST(ProfileBlock, WideValuesReadBack) {
    auto a = Fresh(Round_Trips[0].setup);
    ASSERT_TRUE(Read_Text(*a, Slurp(Data("profile_cw.pcr")))) << Messages();
    a->PP.Prof_Par(1, 12, 1) = 12345.678f;   // F9.5
    a->PP.Prof_Mult(1, 14, 1) = -4991.25f;   // F9.2: the last parameter a run holds, multiplier 1.25
    a->PP.Prof_Par(1, 13, 1) = -10.5f;       // fills F9.5 exactly
    a->PP.Phase_Cell(1, 1, 1) = 12345.5f;    // F11.6
    a->Ph.ModS(1) = -2;
    a->Ph.Shift_Cond(1, 1, 1) = -1234567;    // I7, full
    const std::string text = Write_Phase(*a, 1);
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
    auto b = Fresh(Round_Trips[0].setup);
    ASSERT_TRUE(Read_Text(*b, text)) << Messages() << text;
    EXPECT_FLOAT_EQ(b->PP.Prof_Par(1, 12, 1), 12345.678f);
    EXPECT_FLOAT_EQ(b->PP.Prof_Mult(1, 14, 1), -4991.25f);
    EXPECT_FLOAT_EQ(b->PP.Prof_Par(1, 13, 1), -10.5f);
    EXPECT_FLOAT_EQ(b->PP.Prof_Par(1, 14, 1), a->PP.Prof_Par(1, 14, 1));
    EXPECT_FLOAT_EQ(b->PP.Phase_Cell(1, 1, 1), 12345.5f);
    EXPECT_EQ(b->Ph.Shift_Cond(1, 1, 1), -1234567);
    EXPECT_EQ(Write_Phase(*b, 1), text);
}

// An earlier line writes 0 in slots 18..20 or 51 only when a later line of the block carries them.
TEST(ProfileBlock, SlotsCarriedByLaterLines) {
    struct Row { int str, size, strain; bool carry_18_20, carry_51; };
    const Row rows[] = {
        {0, 0, 0, false, false},  {0, 0, 9, false, false},   {1, 0, 0, false, false},  {1, 0, 3, true, false},
        {-1, 0, 0, false, false}, {-1, 0, 3, true, true},    {4, 0, 0, false, false},  {4, 0, 5, true, false},
        {2, 0, 0, false, true},   {2, 16, 0, false, true},   {3, 0, 0, false, true},   {0, -3, 0, false, true},
        {0, 15, 0, false, true},  {0, -22, 0, false, true},  {0, 30, 0, false, true},  {0, -12, 0, false, false},
        {0, 1, 0, false, false},
    };
    for (const auto& r : rows) {
        auto st = Fresh([&](Engine_State& s) {
            s.Ph.Str(1) = r.str;
            s.Ph.Size_Model(1) = r.size;
            s.Ph.Strain_Model(1) = r.strain;
        });
        SCOPED_TRACE(::testing::Message() << "Str " << r.str << " Size " << r.size << " Strain " << r.strain);
        EXPECT_EQ(Strain_Lines_Carry_18_20(*st, 1), r.carry_18_20);
        EXPECT_EQ(Size_Lines_Carry_51(*st, 1), r.carry_51);
    }
}

// Half-widths that add up to exactly 1.0E-6 pass; with a resolution file zeros pass.
TEST(ProfileBlock, ZeroHalfWidthBoundary) {
    auto st = Fresh([](Engine_State&) {});
    EXPECT_TRUE(Read_Text(*st, Shape + " 0 0 0 0 0 0 1.0E-6 0\n 0 0 0 0 0 0 0\n" + Cell + Pref)) << Messages();
    auto res = Fresh([](Engine_State& s) { s.Pat.Res(1) = 1; });
    EXPECT_TRUE(Read_Text(*res, Shape + " 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n" + Cell + Pref)) << Messages();
}

} // namespace

// The phase's Npr 7 in a time-of-flight pattern has no rise, decay or absorption terms: the values a
// profile-9 line gives them are set to 0 and the reader says which, and where; a line without such
// values passes in silence.
TEST(ProfileBlock, TofProfileSevenSaysWhatItDrops) {
    const std::string head = " 0.25E-01 0.3 0.0 0.0 0.0 0.0 0\n 11.0 0.0 0.0 0.0 0.0 0.0\n"
                             " 0.0 45.77 2.5 0.0 0.0 0.0 0.0 0\n 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                             " 0.0 0.0 3.1 0.0 0.0\n 0.0 0.0 0.0 0.0 0.0\n"
                             " 3.9656 3.9656 3.9656 90.0 90.0 90.0\n 0 0 0 0 0 0\n";
    struct Case {
        std::string line;
        std::string said;
    };
    const Case cases[] = {
        {" 1.0 0.0 0.0 0.03 0.2 0.004\n 0.0 0.0 0.0 0.0 0.0 0.0\n",
         " =>  Warning!!, phase 1 of pattern 1: the time-of-flight profile 7 has no alph0, beta0, alph1, beta1 or"
         " absorption terms; the values 0.030000 0.200000 0.004000 read at line 9 are set to 0 (give the phase"
         " Npr 9 to use them)"},
        {" 1.0 0.0 0.0 0.0 0.0 0.0\n 0.0 0.0 0.0 0.0 0.0 0.0\n", ""},
    };
    for (const Case& c : cases) {
        auto st = Fresh([](Engine_State& s) {
            s.Pat.Uni(1) = 1;
            s.Pat.Job(1) = -1;
        });
        Capture_Messages cap;
        st->Msg = cap.iface();
        ASSERT_TRUE(Read_Text(*st, head + c.line)) << Messages();
        for (int k : {Prof::Alpha0, Prof::Beta0, Prof::Alpha1, Prof::Beta1}) EXPECT_EQ(st->PP.Prof_Par(1, k, 1), 0.0f);
        const std::vector<std::string> said = c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said};
        EXPECT_EQ(cap.lines, said);
    }
}
