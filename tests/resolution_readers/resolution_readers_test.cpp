// One resolution file through the three programs that read it: the refinement run's pattern values,
// orvex's resolution pages and quintaro's peak-fit start data must hold the same values for a file that
// reads, and refuse a damaged one with the same reason at the same file and line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "irf_fixture.hpp"
#include "orvex/resolution_file.hpp"
#include "plot/fit/resolution_file.hpp"

namespace {

using Values = std::map<std::string, std::vector<float>>;

// What the refinement run holds for pattern 1 after the block.
Values engine_values(const refine::Engine_State& st, bool tof, bool table) {
    const auto& P = st.Pat;
    Values v;
    // Keys are set only for what the run reports as given, so comparing two maps also compares
    // which lines were seen. The range is taken before the table branch, while the two functions
    // below return a table alone: a table file for which the run reports a range would compare
    // unequal.
    if (P.Irf_Range_Given(1)) v["range"] = {P.THMIN(1), P.STEP(1), P.THMAX(1)};
    if (table) {
        // Row by row, three columns to a row, because the other programs' tables are flattened in
        // that order. Indices start at 1, and the last one is the pattern.
        for (int i = 1; i <= P.NPOINTS(1); ++i)
            for (int c = 1; c <= 3; ++c) v["table"].push_back(P.Irf_Table(i, c, 1));
        return v;
    }
    if (tof) {
        v["twoth"] = {P.IRF_TWOTH(1)};
        v["d2tof"] = {P.Dtt1_i(1), P.Dtt2_i(1)};
        // Highest suffix first, the order of the numbers on the line: SIGMA 1.0 2.0 3.0 must give
        // Sig2 = 1, Sig1 = 2, Sig0 = 3.
        v["sigma"] = {P.Sig2_i(1), P.Sig1_i(1), P.Sig0_i(1)};
        v["gamma"] = {P.Gamma2_i(1), P.Gamma1_i(1), P.Gamma0_i(1)};
        // Alpha and beta alternate as on the line: ALFBE 0 0.03 0.5 0.001 puts 0.03 in Beta0 and
        // 0.5 in Alpha1.
        v["alfbe"] = {P.Alpha0_i(1), P.Beta0_i(1), P.Alpha1_i(1), P.Beta1_i(1)};
        return v;
    }
    if (P.Irf_Wave_Given(1)) v["wave"] = {P.Lambda1_2(1, 1), P.Lambda1_2(2, 1), P.Ratio(2, 1)};
    // Without a width table, the two ASYM numbers sit in columns 4 and 5 of the table's first row.
    if (P.Irf_Asym_Given(1)) v["asym"] = {P.Irf_Table(1, 4, 1), P.Irf_Table(1, 5, 1)};
    // Where the run keeps the GEOM number depends on Ilo: Rpolarz for 3, PSD for 1 and 4. For
    // other values 0 stands in, and the other programs must then show 0 too.
    if (P.Irf_Geom_Given(1)) v["geom"] = {P.Ilo(1) == 3 ? P.Rpolarz(1) : P.Ilo(1) == 1 || P.Ilo(1) == 4 ? P.PSD(1) : 0.0f};
    // Not guarded by a flag: twelve values, set 1 and then set 2, are there for every file that is
    // neither a table nor time-of-flight. The other two functions therefore have to fill up to
    // twelve as well.
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 6; ++p) v["shapes"].push_back(P.Irf_Shape_Set(p, s, 1));
    return v;
}

// What orvex's page of the file's kind shows.
Values orvex_values(const orvex::Irf_Form& f, bool tof, bool table) {
    Values v;
    if (table) {
        for (const auto& r : f.table) v["table"].insert(v["table"].end(), r.begin(), r.end());
        return v;
    }
    if (tof) {
        // The form has separate flags for TOFRG and THRG, but both go under "range", since the run
        // holds a single range per pattern.
        if (f.tofrg) v["range"] = {f.range.begin(), f.range.end()};
        v["twoth"] = {f.twoth_v};
        v["d2tof"] = {f.d2tof_v.begin(), f.d2tof_v.end()};
        v["sigma"] = {f.sigma_v.begin(), f.sigma_v.end()};
        v["gamma"] = {f.gamma_v.begin(), f.gamma_v.end()};
        v["alfbe"] = {f.alfbe_v.begin(), f.alfbe_v.end()};
        return v;
    }
    if (f.thrg) v["range"] = {f.range.begin(), f.range.end()};
    if (f.wave) v["wave"] = {f.wave_v.begin(), f.wave_v.end()};
    if (f.asym) v["asym"] = {f.asym_v.begin(), f.asym_v.end()};
    if (f.geom) v["geom"] = {f.geom_par};
    // a single shape line serves both wavelengths
    const auto& second = f.uvw_cells[1][0] ? f.uvw_cells[1] : f.uvw_cells[0];
    // The first cell of the second row decides whether that row was given. The test is for a value
    // being present, so a typed 0.0 counts as given. Cells left empty count as 0.
    for (const auto* row : {&f.uvw_cells[0], &second})
        for (const auto& c : *row) v["shapes"].push_back(c.value_or(0.0f));
    return v;
}

// What quintaro's start dialogs take.
Values quintaro_values(const quintaro::fit::Irf_Fit_Data& d, bool tof, bool table) {
    Values v;
    if (table) {
        for (const auto& r : d.table3) v["table"].insert(v["table"].end(), r.begin(), r.end());
        return v;
    }
    if (tof) {
        if (d.tofrg_given) v["range"] = {d.range.begin(), d.range.end()};
        v["twoth"] = {d.twoth};
        v["d2tof"] = {d.d2tof.begin(), d.d2tof.end()};
        v["sigma"] = {d.sigma.begin(), d.sigma.end()};
        v["gamma"] = {d.gamma.begin(), d.gamma.end()};
        v["alfbe"] = {d.alfbe.begin(), d.alfbe.end()};
        return v;
    }
    if (d.thrg_given) v["range"] = {d.range.begin(), d.range.end()};
    if (d.wave_given) v["wave"] = {d.wave.begin(), d.wave.end()};
    if (d.asym_given) v["asym"] = {d.asym.begin(), d.asym.end()};
    if (d.geom_given) v["geom"] = {d.geom_param};
    std::vector<std::array<float, 6>> rows = d.table6;
    // Brings the copy to exactly two rows: one row is doubled, none gives two rows of zeros. The
    // conditional yields a copy of rows[0], so the fill value does not refer into the vector being
    // resized.
    rows.resize(2, rows.empty() ? std::array<float, 6>{} : rows[0]);
    for (const auto& r : rows) v["shapes"].insert(v["shapes"].end(), r.begin(), r.end());
    return v;
}

// Puts path in place of every "%f". The search restarts at the beginning each time, so path must
// not contain "%f" itself. An empty string stays empty, which the tests rely on to tell a file
// that reads from a refused one.
std::string replace_file(std::string s, const std::string& path) {
    for (std::size_t p; (p = s.find("%f")) != std::string::npos;) s.replace(p, 2, path);
    return s;
}

TEST(ResolutionReaders, OneFileThroughEveryProgram) {
    struct Case {
        int ireso;
        std::string text;
        Values expected; // the values the text gives (a subset of what the three hold)
        std::string refusal; // the reason and place every program gives ("%f" for the file); "" when it reads
    };
    const std::string shapes = " 0.10 -0.20 0.30 0.00 0.00 0.00\n";
    const std::vector<Case> cases = {
        {1,
         "Neutron CW ireso 1\nJOBT NEUT\nPROF 7 0 0 0\nWAVE 1.5940 1.5940 0.0\nGEOM PSD 45.0\nTHRG 10 0.05 150\n"
         "ASYM 0.02 0.03\n" + shapes + " 0.01 0.02 0.03 0.04 0.05 0.06\n",
         {{"wave", {1.594f, 1.594f, 0.0f}}, {"range", {10.0f, 0.05f, 150.0f}}, {"asym", {0.02f, 0.03f}}, {"geom", {45.0f}},
          {"shapes", {0.1f, -0.2f, 0.3f, 0, 0, 0, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f}}},
         ""},
        // keywords in lower case, comments, a blank line, commas between the values, one shape line
        {3, "Synchrotron ireso 3\n! the beam\n\n  wave 0.5, 0.5, 0.0\ngeom sync 0.87\n# shapes\n" + shapes,
         {{"wave", {0.5f, 0.5f, 0.0f}}, {"geom", {0.87f}}, {"shapes", {0.1f, -0.2f, 0.3f, 0, 0, 0, 0.1f, -0.2f, 0.3f, 0, 0, 0}}},
         ""},
        // D exponents read as E ones
        {1, "x ireso 1\nWAVE 2.52D0 2.52d0 0\n" + shapes, {{"wave", {2.52f, 2.52f, 0.0f}}}, ""},
        // a table of widths, a repeat of a value among them
        {4, "Widths ireso 4\n3\n10 0.05 0.01\n20 0.06 0.02\n30 2*0.07\n",
         {{"table", {10, 0.05f, 0.01f, 20, 0.06f, 0.02f, 30, 0.07f, 0.07f}}}, ""},
        {5, "TOF bank ireso 5\nJOBT TOF\nTWOTH 145\nTOFRG 1000 5 20000\nD2TOF 6000.5 -1.25\nSIGMA 1.0 2.0 3.0\n"
            "GAMMA 0 1.5 0\nALFBE 0 0.03 0.5 0.001\nEND\n",
         {{"range", {1000, 5, 20000}}, {"twoth", {145}}, {"d2tof", {6000.5f, -1.25f}}, {"sigma", {1, 2, 3}},
          {"gamma", {0, 1.5f, 0}}, {"alfbe", {0, 0.03f, 0.5f, 0.001f}}},
         ""},
        // damaged lines: never dropped, never read as another number
        {1, "x ireso 1\nWAVE 2.52O0 2.52 0\n" + shapes, {}, "%f, line 2: \"2.52O0\" is not a number"},
        {1, "x ireso 1\nWAVE nan 2.52 0\n" + shapes, {}, "%f, line 2: \"nan\" is not a number"},
        {1, "x ireso 1\nWAVE 1e39 2.52 0\n" + shapes, {}, "%f, line 2: \"1e39\" is beyond single precision"},
        {1, "x ireso 1\nWAVE 2,52 2.52 0\n" + shapes, {}, "%f, line 2: a fourth number (0) where 3 are read"},
        {1, "x ireso 1\nWAVE 2.5200\n" + shapes, {}, "%f, line 2: 1 of the 3 numbers"},
        {1, "x ireso 1\nTHRG 10 0.02 120\n0.1 0.2 zero 0 0 0\n", {}, "%f, line 3: \"zero\" is not a number"},
        {3, "x ireso 3\n! c\nGEOM SYNC 0.8\nCTHM 0.8 0.9\n", {}, "%f, line 4: a second number (0.9) where 1 are read"},
        {4, "x ireso 4\n2\n10 0.1 0.2\n20 0.1 nan\n", {}, "%f, line 4: \"nan\" is not a number"},
        {4, "x ireso 4\n2\n20 0.1 0.2\n10 0.1 0.2\n", {}, "table not in increasing order at row 2 (file %f, line 4)"},
        {4, "x ireso 4\n3\n10 0.1 0.2\n", {}, "%f, line 3: the file ends after 3 of the table's 9 values"},
        {5, "x ireso 5\nSIGMA 1 2 inf\nEND\n", {}, "%f, line 2: \"inf\" is not a number"},
        {5, "x ireso 5\nLIST_SIG_GAM_ALF_BET 2\n1.0 1 2 3 4\n", {},
         "LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta (file %f, line 3)"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const bool tof = c.ireso == 5 || c.ireso == 6, table = c.ireso == 4 || c.ireso == 8;
        // A new run for each case, so no values from an earlier file can satisfy a later one.
        data_tests::Irf_Run run;
        const std::string job = "case" + std::to_string(i), path = run.dir.file(job + ".irf");
        run.irf(1, job + ".irf", c.text, c.ireso, tof ? 1 : 0);
        const std::string refusal = replace_file(c.refusal, path);

        const std::string engine = run.read(1);
        std::string why;
        // Holds for refused cases too: their damage lies below the title line, so the kind must
        // still be readable.
        ASSERT_EQ(orvex::Read_Irf_Ireso(path, &why), c.ireso) << why;
        orvex::Irf_Form form;
        // The page loader gets the name without ".irf", the other readers the full path.
        const orvex::Irf_Result page = orvex::Load_Resolution_File(run.dir.file(job), c.ireso, form);
        quintaro::fit::Irf_Fit_Data fit;
        std::string fit_message;
        const int fit_status = quintaro::fit::Read_Resolution_File(path, fit, fit_message);

        if (!refusal.empty()) {
            // Searched for, not compared whole, so each program may put its own words around the
            // shared reason and place.
            EXPECT_NE(engine.find(refusal), std::string::npos) << engine;
            EXPECT_FALSE(page.ok);
            EXPECT_NE(page.message.find(refusal), std::string::npos) << page.message;
            EXPECT_EQ(fit_status, 1);
            EXPECT_NE(fit_message.find(refusal), std::string::npos) << fit_message;
            continue;
        }
        ASSERT_EQ(engine, "");
        ASSERT_TRUE(page.ok) << page.message;
        ASSERT_EQ(fit_status, 0) << fit_message;
        const Values e = engine_values(*run.st, tof, table);
        // Exact equality, floats included: the programs must agree to the last bit. Only the
        // comparison with the expected literals below allows rounding.
        EXPECT_EQ(orvex_values(form, tof, table), e);
        EXPECT_EQ(quintaro_values(fit, tof, table), e);
        for (const auto& [key, values] : c.expected) {
            // These stop the test before at() could throw on a missing key or the loop could index
            // past a shorter list.
            ASSERT_TRUE(e.count(key)) << key;
            ASSERT_EQ(e.at(key).size(), values.size()) << key;
            for (std::size_t j = 0; j < values.size(); ++j) EXPECT_FLOAT_EQ(e.at(key)[j], values[j]) << key << " " << j;
        }
    }
}

// The kind each editor reads a file by and the job word it shows come from the same reading of the file.
TEST(ResolutionReaders, KindAndJobWordAlike) {
    struct Case {
        std::string text;
        // A kind of 0 goes with a refused title line; a jobt_entry of 0 means no job word was
        // recognised. An unknown word after a good one does not clear it: NEUT followed by "none"
        // stays 3.
        int ireso, jobt_entry;
        std::string refusal;
    };
    const Case cases[] = {
        {"D1B ireso 2 old file\nJOBT NEUT\n", 2, 3, ""},
        {"Bank ireso 6\nJOBT TOFC\nEND\n", 6, 6, ""},
        {"D1B ireso 1\nJOBT NEUC\nJOBT NEUT\n", 1, 4, ""}, // as a run reads it: NEUT in capitals keeps NEUC
        {"D1B ireso 1\nJOBT NEUT\nJOBT none\n", 1, 3, ""},
        {"Bank ireso 5\nJOBT XR\nEND\n", 5, 0, ""}, // no word of the time-of-flight grammar
        {"D1B ireso 2x\nJOBT NEUT\n", 0, 0, "%f, line 1: \"2x\" is not a number (the kind after ireso)"},
    };
    Test_Support::Scratch_Dir dir("resolution_readers_kind");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.file("k.irf");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the readers open it. Opening truncates, so nothing of the previous case's k.irf remains,
        // and binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << c.text;
        const std::string refusal = replace_file(c.refusal, path);
        std::string why;
        const int ireso = orvex::Read_Irf_Ireso(path, &why);
        quintaro::fit::Irf_Fit_Data fit;
        std::string fit_message;
        const int fit_status = quintaro::fit::Read_Resolution_File(dir.file("k"), fit, fit_message);
        EXPECT_EQ(ireso, c.ireso);
        if (!refusal.empty()) {
            // Here the whole message has to match, with no words around it.
            EXPECT_EQ(why, refusal);
            EXPECT_EQ(fit_status, 1);
            EXPECT_EQ(fit_message, refusal);
            continue;
        }
        EXPECT_EQ(why, "");
        ASSERT_EQ(fit_status, 0) << fit_message;
        EXPECT_EQ(fit.ireso, c.ireso);
        orvex::Irf_Form form;
        // Loaded only after the refusal branch, because the loader takes the kind just read from
        // the title line.
        ASSERT_TRUE(orvex::Load_Resolution_File(dir.file("k"), ireso, form).ok);
        EXPECT_EQ(form.jobt_entry, c.jobt_entry);
        EXPECT_EQ(fit.job_type, c.jobt_entry);
    }
}

} // namespace
