// The species record and the reader of additional scattering factors: line forms, case of prefixes
// and symbols, symbol length, bad values naming the line, the 20-entry limit; and the direct path's
// zero imaginary parts with the centre at the origin.
#include <gtest/gtest.h>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// Feeds text lines to the reader of additional scattering factors and checks the record, flag and
// message it returns, then checks the direct sum that works from a species record. Lines() wraps
// strings in the reader's line type; it takes the count before moving the vector, because the size
// of a moved-from vector can't be relied on. A read replaces what the record held, so one record
// can go through good, overlong and empty input in turn.
TSML_Structure_Files::File_Lines_Type Lines(std::vector<std::string> v) {
    TSML_Structure_Files::File_Lines_Type f;
    f.Line_Count = static_cast<int>(v.size());
    f.Lines = std::move(v);
    return f;
}

} // namespace

// Six lines give five entries, numbered in line order, because the title line has no known prefix
// and is skipped. The two Fe lines are not merged: the B_ entry keeps Dfp at 0 and the DELT_ entry
// keeps Br at 0.
TEST(ScatteringSpecies, EveryFactorLineMakesAnEntryOfItsOwn) {
    Scattering_Species_Type rec;
    bool ok = false;
    // Starts non-empty so that the check for "" proves that a successful read clears the message.
    std::string msg = "x";
    Read_Additional_Scattering_Factors(Lines({"B_Fe 1.0 0.0", "title line", "DELT_Fe 0.5,1.5", "b_O 0.58 0.001",
                                              "XCOEFF_Ti4x 1 2 3 4 5 6 7 8 9", "B_Lanthanum 0.8 0"}),
                                       rec, ok, msg);
    ASSERT_TRUE(ok) << msg;
    EXPECT_EQ(msg, "");
    ASSERT_EQ(rec.N_Species, 5);
    EXPECT_EQ(rec.Symbol[0], "Fe");
    EXPECT_EQ(rec.Br[0], 1.0f);
    EXPECT_EQ(rec.Dfp[0], 0.0f);
    EXPECT_EQ(rec.Symbol[1], "Fe");
    EXPECT_EQ(rec.Dfp[1], 0.5f);
    EXPECT_EQ(rec.Dfpp[1], 1.5f);
    EXPECT_EQ(rec.Br[1], 0.0f);
    EXPECT_EQ(rec.Symbol[2].str(), "O     "); // case kept, blank-padded to 6
    EXPECT_EQ(rec.Symbol[3], "Ti4x");
    // The nine numbers of an XCOEFF_ line are four A, four B and then C, not alternating pairs of
    // A and B.
    EXPECT_EQ(rec.Xray_Coef[3].A, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rec.Xray_Coef[3].B, (std::array<float, 4>{5, 6, 7, 8}));
    EXPECT_EQ(rec.Xray_Coef[3].C, 9.0f);
    EXPECT_EQ(rec.Xray_Coef[3].Key, "Ti4x");
    EXPECT_EQ(rec.Symbol[4], "Lant"); // cut to four characters
}

TEST(ScatteringSpecies, BadLinesAreQuotedAndLeaveTheRecordEmpty) {
    struct Case {
        std::string line;
        std::string message;
    };
    // The quoted text ends without trailing blanks. In the long case "B_Fe 1.0" takes 8 characters
    // and 130 blanks follow, so "2.0" starts at character 139, past the cut at 132, and one value
    // is left where two are needed.
    const Case cases[] = {
        {"B_Fe 1.0", "Error reading scattering length on line containing: B_Fe 1.0"},
        {"DELT_Cu 0.5 abc   ", "Error reading anomalous scattering terms on line containing: DELT_Cu 0.5 abc"},
        {"XCOEFF_O 1 2 3 4 5 6 7 8", "Error reading X-ray scattering coefficients on line containing: XCOEFF_O 1 2 3 4 5 6 7 8"},
        {"B_Fe", "Error reading scattering length on line containing: B_Fe"},
        // Only the first 132 characters of a line count: the second value lies beyond them.
        {"B_Fe 1.0" + std::string(130, ' ') + "2.0", "Error reading scattering length on line containing: B_Fe 1.0"},
    };
    for (const Case& c : cases) {
        Scattering_Species_Type rec;
        // The record starts with three species and the flag with true, so the checks below hold
        // only if the reader resets both.
        Allocate_Scattering_Species(3, rec);
        bool ok = true;
        std::string msg;
        // The valid B_O line comes first: its entry has to go too when the second line fails.
        Read_Additional_Scattering_Factors(Lines({"B_O 0.58 0", c.line}), rec, ok, msg);
        EXPECT_FALSE(ok) << c.line;
        EXPECT_EQ(msg, c.message);
        EXPECT_EQ(rec.N_Species, 0);
        EXPECT_TRUE(rec.Br.empty());
    }
}

TEST(ScatteringSpecies, TwentyEntriesAndNoMore) {
    // The limit counts entries, not distinct symbols: twenty equal lines pass, and a 21st with
    // another prefix fails and empties the record.
    std::vector<std::string> v(20, "B_Fe 0.9 0");
    Scattering_Species_Type rec;
    bool ok = false;
    std::string msg;
    Read_Additional_Scattering_Factors(Lines(v), rec, ok, msg);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rec.N_Species, 20);
    v.push_back("DELT_Fe 0 0");
    Read_Additional_Scattering_Factors(Lines(v), rec, ok, msg);
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, " The number of additional scattering factors is limited to          20  !!!");
    EXPECT_EQ(rec.N_Species, 0);
    // Input without a factor line is no error: the flag returns to true after the failure above,
    // with an empty record, and the same holds for no lines at all.
    Read_Additional_Scattering_Factors(Lines({"no factors here"}), rec, ok, msg);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rec.N_Species, 0);
    Read_Additional_Scattering_Factors(Lines({}), rec, ok, msg);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rec.N_Species, 0);
}

TEST(ScatteringSpecies, DirectPathFactorsAndItsRefusal) {
    const auto cell = Cell({6, 7, 8, 90, 90, 90});
    Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 1, 0.5f), Atom("O1", "O", {0.3f, 0.1f, 0.7f}, 1, 0.8f)});
    Scattering_Species_Type sp;
    bool ok = false;
    std::string msg;
    Set_Scattering_Species(atoms, sp, ok, msg, 1.54059f);
    ASSERT_TRUE(ok);
    sp.Bi[0] = 0.02f;
    const std::array<float, 3> h{1, 2, 1};
    const float sv = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda({1, 2, 1}, cell);
    std::complex<float> fn, fx, fe;
    // P -1 has its centre at the origin, so the sine terms of x and -x cancel. Electron factors
    // are real, which leaves an imaginary part of exactly 0, while f'' times the cosine sum
    // remains for X-rays.
    Calc_SF_Direct(h, sv * sv, atoms, Group("P -1"), sp, fn, fx, fe);
    EXPECT_FALSE(Err_SFac.Err_Flag);
    EXPECT_EQ(fe.imag(), 0.0f);
    EXPECT_NE(fx.imag(), 0.0f); // from f'' alone
    std::complex<float> fn1, fx1, fe1;
    // The centre off the origin (code 0) is an acentric sum, factor 1.
    Calc_SF_Direct(h, sv * sv, atoms, Group("P 1"), sp, fn1, fx1, fe1);
    EXPECT_NE(fe1.imag(), 0.0f);
    // The record holds two species, so number 3 points past its end. All three outputs are the
    // same marked variable, so a write to any of them before the refusal would show.
    atoms.Atoms[1].Ind[0] = 3;
    std::complex<float> keep{-1, -1};
    Calc_SF_Direct(h, sv * sv, atoms, Group("P 1"), sp, keep, keep, keep);
    EXPECT_EQ(Err_SFac.message(), "The atom O1 has no species in the species record");
    EXPECT_EQ(keep, std::complex<float>(-1, -1));
}
