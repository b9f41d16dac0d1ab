// The closing parameter blocks of the listing: which pairs count as correlated, the layout of the
// symbolic-names lines and of the inverse matrix.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace {

struct Listing {
    Test_Support::Scratch_Dir dir{"refine_parameter_listings"};
    std::unique_ptr<refine::Engine_State> st;
    explicit Listing(int npar) {
        refine::Refinement_Dims d;
        d.MaxPOINT = 10;
        d.MaxREFLX = 10;
        d.MaxPARAM = npar > 64 ? npar : 64;
        d.MaxOVERL = 4;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        refine::Allocate_Refinement_Arrays(*st);
        st->Ctl.MAXS = npar;
        for (int k = 1; k <= npar; ++k) {
            st->Dyn.NAMPAR(k) = "Par_" + std::to_string(k);
            st->Dyn.RJAC(k, k) = 1.0f;
        }
        EXPECT_EQ(Tessera::open_unit(7, dir.file("l.out"), Tessera::Unit_Action::Stream), 0);
    }
    std::string text() {
        Tessera::close_unit(7);
        return Test_Support::File_Text(dir.file("l.out"));
    }
};

// A strong negative correlation is listed with its sign, like a positive one (-80 % was dropped before).
TEST(ParameterListings, CorrelationsAboveFiftyPercentEitherSign) {
    Listing l(5);
    auto& R = l.st->Dyn.RJAC;
    R(1, 2) = 0.504f; // rounds to 50: no line
    R(1, 3) = 0.5051f; // 51
    R(1, 4) = -0.8f;  // negative: listed with its sign
    R(1, 5) = -0.504f; // -50: no line
    R(2, 5) = -0.9f;  // diagonals of opposite signs turn it positive
    R(5, 5) = -1.0f;
    refine::Write_Correlation_Listing(*l.st);
    const std::string t = l.text();
    EXPECT_EQ(t, "\n\n => Parameters with Correlation greater that 50% ==>\n"
                 " -> Correlation of parameter: Par_1                     with: Par_3                 ->   51%\n"
                 " -> Correlation of parameter: Par_1                     with: Par_4                 ->  -80%\n"
                 " -> Correlation of parameter: Par_2                     with: Par_5                 ->   90%\n");
}

TEST(ParameterListings, ZeroDiagonalGivesNoCorrelationLine) {
    Listing l(2);
    l.st->Dyn.RJAC(1, 1) = 0.0f;
    l.st->Dyn.RJAC(1, 2) = 0.9f;
    refine::Write_Correlation_Listing(*l.st);
    EXPECT_EQ(l.text(), "\n\n => Parameters with Correlation greater that 50% ==>\n");
}

TEST(ParameterListings, SymbolicNamesWithValuesAndSigmas) {
    Listing l(1);
    l.st->Dyn.VALX(1) = 8.47957f;
    l.st->Dyn.SVALX(1) = 9.0e-5f;
    refine::Write_Symbolic_Names_Listing(*l.st, false);
    const std::string rule(65, '-');
    EXPECT_EQ(l.text(), "\n     " + rule + "\n      SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:\n     " +
                            rule + "\n\n      ->  Parameter number    1 : Par_1                    8.4795704    ( +/-    0.90000001E-04 )\n");
}

TEST(ParameterListings, InverseMatrixColumnNumbersWrapAtFifty) {
    Listing l(60);
    refine::Write_Inverse_Matrix_Listing(*l.st);
    const std::string t = l.text();
    std::vector<std::string> lines;
    for (std::size_t a = 0, b; a < t.size(); a = b + 1) {
        b = t.find('\n', a);
        lines.push_back(t.substr(a, b - a));
    }
    ASSERT_GE(lines.size(), 5u + 60u);
    EXPECT_EQ(lines[1], " ==> Inverse of the LSQ matrix and final list of shifts:");
    EXPECT_EQ(lines[3].size(), 4u + 50u * 11u); // columns 1 to 50
    EXPECT_EQ(lines[4].size(), 4u + 10u * 11u); // 51 to 60
    EXPECT_EQ(lines[5].size(), 4u + 60u * 11u + 14u); // row 1: every element and the shift
    EXPECT_EQ(lines[5].substr(0, 15), "   1   1.00    ");
}

} // namespace

namespace {

// A thousand parameters: the row number no longer has to fit a three-character field of a format text.
TEST(ParameterListings, InverseMatrixRowsOfAThousandParameters) {
    Listing l(1000);
    l.st->Dyn.VX(1000) = 0.25f;
    refine::Write_Inverse_Matrix_Listing(*l.st);
    const std::string t = l.text();
    const std::size_t last = t.rfind('\n', t.size() - 2) + 1;
    const std::string row = t.substr(last, t.size() - 1 - last);
    ASSERT_EQ(row.size(), 4u + 1000u * 11u + 14u);
    EXPECT_EQ(row.substr(0, 4), "1000");
    EXPECT_EQ(row.substr(4 + 999 * 11), "   1.00         0.250    ");
}

} // namespace
