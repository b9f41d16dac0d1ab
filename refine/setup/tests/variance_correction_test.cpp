// The variance-correction file: which file is used, the warnings that leave the variances as they
// were, the table of every point read (five suffice), points bracketed in the sorted table whatever
// their order, the stored rule and the two check files.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "math/fortran_format.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

struct Var_Run : Setup_Run_Dir {
    // Points at the given abscissae, each with variance 100.
    explicit Var_Run(std::initializer_list<float> x, int uni = 0) {
        auto& P = st->Pat;
        P.Dat_File(1) = dir.file("obs");
        P.Uni(1) = uni;
        P.NPTS(1) = int(x.size());
        int i = 1;
        for (float v : x) {
            st->Dyn.TXV(i, 1) = v;
            st->Dyn.VAR(i, 1) = 100.0f;
            ++i;
        }
    }
    float var(int i) const { return st->Dyn.VAR(i, 1); }
    void run() { refine::Correct_Variances(*st, 1, st->Pat.NPTS(1)); }
    bool listed(const std::string& l) {
        for (const auto& x : listing())
            if (x == l) return true;
        return false;
    }
};

// 100 / (1 + corr / 3e7) with corr the interpolated square.
float stored(float corr) { return 100.0f / (1.0f + std::fabs(corr) / 3.0e7f); }

const std::string table5 = "1000 0.0\n2000 1000\n3000 2000\n4000 3000\n5000 4000\n";

TEST(VarianceCorrection, TheDataFilesOwnFileFirstAndEveryPointOfAFiveLineTable) {
    Var_Run r({1500.0f, 4500.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f}); // lines read: at most one per point
    r.write("corr_var.wgt", "other\n0 2.0\n" + table5);
    r.write("obs.wgt", "own header\n0 1.5\n" + table5);
    r.run();
    EXPECT_TRUE(r.listed(" => File for modifying variances => " + r.dir.file("obs") + ".wgt"));
    EXPECT_TRUE(r.listed(" => Variances are modified according to Var= Var(statistics)/(1+|corr|/3.0E7) "));
    EXPECT_TRUE(r.listed("    Where corr is interpolated between the SQUARES of the given values "));
    EXPECT_TRUE(r.listed(" => Header: own header"));
    EXPECT_TRUE(r.listed("    Multiplier factor:     1.5000"));
    EXPECT_TRUE(r.listed("    Scattering variable: 2Theta "));
    EXPECT_FLOAT_EQ(r.var(1), stored(0.5e6f));           // half-way between 0 and 1000^2
    EXPECT_FLOAT_EQ(r.var(2), stored(0.5f * (9e6f + 16e6f)));
    EXPECT_FLOAT_EQ(r.var(3), stored(16e6f));           // the fifth point of the table is used
    EXPECT_EQ(r.var(4), 100.0f);                        // beyond the table: corr 0
    const auto check = r.lines_of(r.dir.file("test_var.xy"));
    ASSERT_EQ(check.size(), 6u);
    EXPECT_EQ(check[0], Tessera::fmt_F(1500, 20, 5) + Tessera::fmt_F(100, 20, 5) + Tessera::fmt_F(0.5e6, 20, 5) +
                            Tessera::fmt_F(stored(0.5e6f), 20, 5));
    EXPECT_EQ(r.lines_of(r.dir.file("test_var2.xy")).size(), 3u); // the points with corr > 0
}

TEST(VarianceCorrection, DecreasingVariableIsInterpolatedAtEveryPoint) {
    // Code 2 on a time-of-flight pattern: s = Dtt1/TOF falls as TOF rises.
    Var_Run r({10000.0f, 12500.0f, 20000.0f, 30000.0f, 40000.0f}, 1);
    r.st->Pat.Glb_Par(2, 1) = 10000.0f;
    r.write("corr_var.wgt", "s table\n2 1.0\n0.4 0\n0.5 100\n0.6 200\n0.8 300\n1.0 400\n");
    r.run();
    EXPECT_TRUE(r.listed("    Scattering variable: s=1/d "));
    EXPECT_FLOAT_EQ(r.var(1), stored(160000.0f));
    EXPECT_FLOAT_EQ(r.var(2), stored(300.0f * 300.0f)); // s = 0.8, a point of the table
    EXPECT_FLOAT_EQ(r.var(3), stored(10000.0f));
    EXPECT_EQ(r.var(4), 100.0f); // s below the table
}

TEST(VarianceCorrection, WarningsLeaveTheVariances) {
    struct Case {
        const char* file;
        std::string warning;
    };
    const Case cases[] = {
        {nullptr, " => WARNING: File corr_var.wgt, for correcting variances, not found!"},
        {"h\n0 1.0\n1 1\n\n2 2\n3 3\n", " => WARNING: too small number of points in file => corr_var.wgt"},
    };
    for (const auto& c : cases) {
        Var_Run r({1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f});
        if (c.file) r.write("corr_var.wgt", c.file);
        r.run();
        EXPECT_TRUE(r.listed(c.warning)) << c.warning;
        EXPECT_TRUE(r.listed(" => WARNING: corrected variances are not used!")) << c.warning;
        EXPECT_EQ(r.var(1), 100.0f);
        EXPECT_EQ(r.var(2), 100.0f);
    }
}

// A line that does not give its values stops the run at that line, in the listing and on the terminal,
// where the table had ended at it (the points after it dropped) or the whole correction was dropped.
TEST(VarianceCorrection, ALineThatDoesNotReadStopsTheRun) {
    struct Case {
        const char* file;
        const char* what;
        int line;
    };
    const Case cases[] = {
        {"h\n", "No code and factor that read", 2},
        {"h\nnot numbers\n", "No code and factor that read", 2},
        {"h\n0 nan\n" "1 1\n2 2\n3 3\n4 4\n5 5\n", "No code and factor that read", 2},
        {"h\n0 1.0\n1 1\n2 2\n3 3\nx 4\n5 5\n6 6\n", "A point that does not read", 6},
        {"h\n0 1.0\n1 1\n2 2\n\n3 1e39\n4 4\n5 5\n", "A point that does not read", 6},
        {"h\n0 1.0\n1 1\n2 2\n3\n4 4\n5 5\n6 6\n", "A point that does not read", 5},
        {"h\n0 1.0\n1 1\n2 2\n3 3\n4 4\n5 -inf\n", "A point that does not read", 7},
    };
    for (const auto& c : cases) {
        Var_Run r({1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f});
        r.write("corr_var.wgt", c.file);
        const std::string stop = r.stop_of([&] { r.run(); });
        const std::string line =
            " => " + std::string(c.what) + " in variance-correction file corr_var.wgt, line " + std::to_string(c.line);
        EXPECT_EQ(stop, " Error reading the variance-correction file: corr_var.wgt") << c.file;
        EXPECT_TRUE(r.listed(line)) << c.file;
        EXPECT_TRUE(r.said_part(line)) << c.file;
        EXPECT_EQ(r.var(1), 100.0f);
    }
}

} // namespace
