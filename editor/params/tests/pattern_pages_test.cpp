// The instrumental and background pages of a pattern on the PbSO4 job: captions, formats and what OK
// stores for each scattering variable, the point page (counts, interpolation rules, parameter numbers
// kept, the 277 limit), the background-file import and its skip rules, and the coefficient layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "not_regular_files.hpp"
#include "scratch_dir.hpp"
#include "orvex/job_files.hpp"
#include "orvex/pattern_pages.hpp"
#include "refine/output/pattern_files.hpp"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

// The main example, or with points = true the former one, whose background is interpolated between
// 25 points.
struct Pbso4 {
    // Owned by this struct: the constructor makes it and the destructor removes it, so edits and
    // saves never reach the shipped example.
    fs::path dir;
    Editor_Session s;
    explicit Pbso4(bool points = false) {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string and not a literal.
        std::string t = (fs::temp_directory_path() / "orvex-pages-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
        for (const auto& e : fs::directory_iterator(ex)) fs::copy_file(e.path(), dir / e.path().filename());
        // Runs after the loop because it replaces the pbso4.pcr copied there; without
        // overwrite_existing, copy_file fails on a target that exists.
        if (points)
            fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "tests/examples/data/pbso4_points/pbso4.pcr", dir / "pbso4.pcr",
                          fs::copy_options::overwrite_existing);
        // The job is named by its path without an extension, and it must be set before the load.
        s.job = (dir / "pbso4").string();
        EXPECT_TRUE(Load_Control_File(s).ok);
    }
    ~Pbso4() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    refine::Engine_State& st() { return *s.st; }
    // Save then load, so later checks see what the control file carries and not what the page left
    // in memory. The tests keep their st() reference across this call and so rely on the state
    // object staying in place. A failed ASSERT leaves only this function; the calling test runs
    // on.
    void reload() { ASSERT_TRUE(Save_Control_File(s).ok); ASSERT_TRUE(Load_Control_File(s).ok); }
};

} // namespace

TEST(Instrument_Page, ConstantWavelength) {
    Pbso4 j;
    auto& st = j.st();
    Instrument_Form f = Fill_Instrument(st, 1);
    EXPECT_EQ(f.title, "Instrumental Parameters Refinement: Pattern 1 ");
    EXPECT_EQ(f.group_text, "2_Theta");
    EXPECT_EQ(f.format, "(f11.6)");
    EXPECT_EQ(f.captions[1], "Displacement");
    EXPECT_EQ(f.height, 70);
    EXPECT_FALSE(f.thermal);
    EXPECT_EQ(f.upper[0].state, "refin"); // zero, code 21
    EXPECT_FLOAT_EQ(*f.upper[3].value, 1.5405f);
    // Form cells count from 0 and Glb_Par from 1: upper[1] is stored as parameter 2, upper[0] as
    // parameter 1.
    f.upper[1].value = 0.01f;
    f.upper[1].ticked = true;
    f.upper[0].ticked = false;
    ASSERT_FALSE(Apply_Instrument(f, st).stay_open);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(2, 1), 0.01f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(2, 1), 1.0f);
    // Unticking drops the old codeword 21 to 0, while the box ticked above stores a plain 1.
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(1, 1), 0.0f);
    // An empty cell stores nothing and keeps the page open.
    f = Fill_Instrument(st, 1);
    f.upper[2].value.reset();
    // A readable edit beside the empty cell: parameter 1 must still be 0 afterwards, which shows
    // that OK checks the cells before it stores any of them.
    f.upper[0].value = 5.0f;
    const Apply_Result r = Apply_Instrument(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages, std::vector<std::string>{Undefined_Fields_Message});
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), 0.0f);
}

TEST(Instrument_Page, TimeOfFlightAndEnergy) {
    struct Case {
        int uni, npr;
        const char* group;
        const char* second;
        bool thermal;
    };
    for (const Case c : {Case{1, 9, "T.O.F. (TOF vs D_Spacing -> quadratic)", "Dtt1", false},
                         Case{1, 10, Thermal_Tof_Text, "Dtt1-epithermal", true},
                         Case{2, 0, "Energy", "Energy Pos.1", false}}) {
        // A new job for each case, since OK changes codewords that the next case would otherwise
        // inherit.
        Pbso4 j;
        auto& st = j.st();
        // The scattering variable is switched in memory only, without a reload; the form has to
        // follow Uni and Npr_Patt as they stand when it is filled.
        st.Pat.Uni(1) = c.uni;
        st.Pat.Npr_Patt(1) = c.npr;
        st.Pat.Bank_2Theta(1) = 90.0f;
        Instrument_Form f = Fill_Instrument(st, 1);
        EXPECT_EQ(f.group_text, c.group);
        EXPECT_EQ(f.captions[1], c.second);
        EXPECT_EQ(f.captions[3], "2Theta(\u00BA)");
        EXPECT_EQ(f.format, "(f10.4)");
        EXPECT_TRUE(f.bank_box_read_only);
        EXPECT_EQ(f.thermal, c.thermal);
        EXPECT_EQ(f.height, c.thermal ? 140 : 70);
        EXPECT_EQ(f.help_page, "dialog_refpatinstrum2.htm");
        EXPECT_EQ(f.upper[3].state, "fixed");
        // Refine All ticks the bank box too; OK stores the angle without a codeword.
        Instrument_Refine_All(f, true);
        EXPECT_TRUE(f.upper[3].ticked);
        f.upper[3].value = 145.0f;
        // The lower row takes part only on the thermal page; its fifth cell, lower[4], is stored
        // as parameter 8, and Refine All has ticked it as well.
        if (c.thermal) f.lower[4].value = 0.25f;
        ASSERT_FALSE(Apply_Instrument(f, st).stay_open);
        EXPECT_FLOAT_EQ(st.Pat.Bank_2Theta(1), 145.0f);
        EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(9, 1), 0.0f);
        EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(2, 1), 1.0f);
        if (c.thermal) {
            EXPECT_FLOAT_EQ(st.Pat.Glb_Par(8, 1), 0.25f);
            EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(8, 1), 1.0f);
        }
    }
}

TEST(Background_Points_Page, LinearAndSplines) {
    Pbso4 j(true);
    auto& st = j.st();
    // Heights carry parameter numbers (271, 281, ...): unticking row 3 gives 0, the others keep theirs.
    Background_Points_Form f = Fill_Background_Points(st, 1);
    EXPECT_EQ(f.title, "Linear interpolation between a set of Background Points: Pattern1");
    ASSERT_EQ(f.count, 25);
    EXPECT_FLOAT_EQ(*f.rows[2].position, 26.0f);
    EXPECT_EQ(f.rows[2].height.state, "refin");
    f.rows[2].height.ticked = false;
    ASSERT_FALSE(Apply_Background_Points(f, st).stay_open);
    EXPECT_EQ(st.Pat.Nba(1), 25);
    // The height of point k has its codeword at 13 + k: row 3 (rows[2]) is 16 and is now 0, row 2
    // is 15 and keeps 281.
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(16, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(15, 1), 281.0f);
    // Splines: 5 points are refused, 6 accepted; their codewords are left alone.
    Background_Count_Changed(f, st, 5);
    // The call returns the refusal text, or an empty string when the choice is taken. A refused
    // choice leaves the form as it was, so linear stays true.
    EXPECT_EQ(Background_Interpolation_Chosen(f, false), "You need 6 points as minimum");
    EXPECT_TRUE(f.linear);
    Background_Count_Changed(f, st, 6);
    EXPECT_EQ(Background_Interpolation_Chosen(f, false), "");
    f.rows[0].height.ticked = false;
    ASSERT_FALSE(Apply_Background_Points(f, st).stay_open);
    // The sign of Nba carries the interpolation: 25 linear points are stored as 25, six spline
    // points as -6.
    EXPECT_EQ(st.Pat.Nba(1), -6);
    // Row 1 was unticked after splines were chosen, yet codeword 14 (13 + 1) still holds 271.
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(14, 1), 271.0f);
    j.reload();
    EXPECT_EQ(st.Pat.Nba(1), -6);
    f = Fill_Background_Points(st, 1);
    EXPECT_FALSE(f.linear);
    EXPECT_FLOAT_EQ(*f.rows[5].position, 44.0f);
    // One point: linear refused.
    Background_Count_Changed(f, st, 1);
    EXPECT_EQ(Background_Interpolation_Chosen(f, true), "You need 2 points as minimum");
    // Above 277 points, or an empty cell: refused, nothing stored.
    Background_Count_Changed(f, st, 278);
    EXPECT_TRUE(Apply_Background_Points(f, st).stay_open);
    Background_Count_Changed(f, st, 8);
    // Row 8 is the last one within the count of 8, so its empty position must block OK.
    f.rows[7].position.reset();
    EXPECT_TRUE(Apply_Background_Points(f, st).stay_open);
    EXPECT_EQ(st.Pat.Nba(1), -6);
}

TEST(Background_File, SkipRulesAndLimits) {
    // The length is given because the text holds a zero byte, where a plain C string would end: 10
    // characters for the first line, then the zero byte and a newline make 12.
    const std::string nul("16.0 99.0\n\0\n", 12);
    struct Case {
        std::string text;
        bool ok;
        std::size_t points;
        bool three;
    };
    // Lines that do not give two or three numbers are skipped without failing the import; the file
    // is refused when no point is left, as with 1e999, which is beyond the range of a double. One
    // line with three numbers is enough to set three_columns, even if the others have two.
    const Case cases[] = {
        {"! heights\n\n  16.0 99.0\n 20.0 103.0\n", true, 2, false},
        {"16.0 99.0\n20.0 103.0 11.0\n", true, 2, true},
        {"16.0\n1 2 3 4\n20.0 x\n30.0 5.0\n", true, 1, false}, // one, four numbers and a word: skipped
        {nul, true, 1, false},
        {"16.0,99.0\n", true, 1, false},
        {"1e999 2\n", false, 0, false},
        {"! nothing\n", false, 0, false},
        {std::string(100000, ' ') + "1 2\n", true, 1, false},
    };
    for (const Case& c : cases) {
        const Bgr_Import imp = Parse_Background_File(c.text, "test.bgr");
        // Only the first 40 characters go into the message, because one case starts with 100000
        // blanks.
        EXPECT_EQ(imp.ok, c.ok) << c.text.substr(0, 40);
        EXPECT_EQ(imp.points.size(), c.points) << c.text.substr(0, 40);
        EXPECT_EQ(imp.three_columns, c.three) << c.text.substr(0, 40);
    }
    std::string many;
    // 278 well-formed points, one above the limit of 277, so the count alone can be the reason for
    // the refusal.
    for (int k = 0; k < 278; ++k) many += std::to_string(k) + " 1\n";
    const Bgr_Import big = Parse_Background_File(many, "big.bgr");
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.message.find("big.bgr"), std::string::npos);
    const Bgr_Import missing = Read_Background_File("/nonexistent/none.bgr");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("/nonexistent/none.bgr"), std::string::npos);
}

// A folder, a named pipe or /dev/zero picked as the background file is named as what it is, not read.
TEST(Background_File, NoRegularFileIsNamedNotRead) {
    Test_Support::Scratch_Dir d("orvex_bgr_odd");
    const std::string bgr = d.file("points.bgr");
    for (const auto& c : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place(bgr, c)) << c.kind;
        // Opening a pipe that has no writer would block and /dev/zero never ends, so the kind of
        // file has to be checked before reading; if that check is lost, this test hangs instead of
        // failing.
        const Bgr_Import imp = Read_Background_File(bgr);
        EXPECT_FALSE(imp.ok);
        EXPECT_EQ(imp.message, "The background file " + bgr + " cannot be opened: " + Test_Support::Reason_For(bgr, c));
    }
}

TEST(Background_File, ImportReachesTheModelOnlyOnOk) {
    Pbso4 j(true);
    auto& st = j.st();
    const fs::path bgr = j.dir / "points.bgr";
    {
        // The inner block closes the stream, so the text is on disk before the import reads it.
        std::ofstream o(bgr);
        o << "! written by hand\n";
        // Seven points from 20 to 80 with heights 100 to 106; only the fourth line (k = 3) has a
        // third number, 31, which becomes the codeword of that height.
        for (int k = 0; k < 7; ++k) o << 20.0 + 10.0 * k << "  " << 100.0 + k << (k == 3 ? "  31.0" : "") << "\n";
    }
    Background_Points_Form f = Fill_Background_Points(st, 1);
    const Bgr_Import imp = Read_Background_File(bgr.string());
    ASSERT_TRUE(imp.ok) << imp.message;
    Background_Imported(f, st, imp);
    EXPECT_EQ(f.count, 7);
    EXPECT_FALSE(f.linear); // a three-number line gives cubic splines
    EXPECT_FLOAT_EQ(f.rows[3].height.code, 31.0f);
    EXPECT_FLOAT_EQ(st.Pat.Bck_Pos(1, 1), 16.0f); // the model is untouched until OK
    ASSERT_FALSE(Apply_Background_Points(f, st).stay_open);
    EXPECT_EQ(st.Pat.Nba(1), -7);
    EXPECT_FLOAT_EQ(st.Pat.Bck_Pos(1, 1), 20.0f);
    // Point 7 is parameter 13 + 7 = 20 with height 100 + 6 = 106; the codeword of point 4 is at 13
    // + 4 = 17.
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(20, 1), 106.0f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(17, 1), 31.0f);
}

TEST(Background_Coefficients_Page, LayoutsByNba) {
    struct Case {
        int nba;
        std::vector<int> grids;
        std::vector<int> first_params;
        std::size_t cells;
    };
    const Case cases[] = {
        {1, {1042}, {1}, 4},
        {0, {1042}, {1}, 6},
        {-1, {1042, 1106, 1197}, {1, 13, 19}, 18},
        {-3, {1106, 1197}, {1, 7}, 12},
        {-4, {1106, 1197}, {1, 7}, 12},
        {-5, {1042}, {1}, 24},
    };
    for (const Case& c : cases) {
        Pbso4 j;
        auto& st = j.st();
        // Set before the fill, because Nba decides which grids the form gets.
        st.Pat.Nba(1) = c.nba;
        Background_Coefficients_Form f = Fill_Background_Coefficients(st, 1);
        ASSERT_EQ(f.grids.size(), c.grids.size()) << c.nba;
        std::size_t cells = 0;
        for (std::size_t g = 0; g < f.grids.size(); ++g) {
            EXPECT_EQ(f.grids[g].grid, c.grids[g]);
            EXPECT_EQ(f.grids[g].params.front(), c.first_params[g]);
            cells += f.grids[g].cells.size();
        }
        EXPECT_EQ(cells, c.cells) << c.nba;
        // Shown parameter k has its codeword at 13 + k. With Nba -1 the grids start at 1, 13 and
        // 19 and leave out parameter 7, so codeword 20 is kept here and compared after OK.
        EXPECT_EQ(Background_Page_Of(c.nba), Background_Page::Coefficients);
        // Refine All, then OK: every shown parameter refined, those not shown untouched.
        const float seventh = st.Pat.Glb_Mult(20, 1);
        Background_Coefficients_All(f, st, true);
        ASSERT_FALSE(Apply_Background_Coefficients(f, st).stay_open);
        for (const auto& g : f.grids)
            for (int k : g.params) EXPECT_NE(st.Pat.Glb_Mult(13 + k, 1), 0.0f) << c.nba << " " << k;
        if (c.nba == -1) EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(20, 1), seventh);
    }
    // Nba holds both the kind of background and the point count. Since 1 and -5 mean coefficients,
    // one linear point or five spline points could not be told from them, which fits the minimums
    // of 2 and 6 on the points page.
    EXPECT_EQ(Background_Page_Of(25), Background_Page::Points);
    EXPECT_EQ(Background_Page_Of(-6), Background_Page::Points);
    EXPECT_EQ(Background_Page_Of(-2), Background_Page::None);
}

// A background file as the engine writes it after a run (variable-step pattern: a "!" line, then one
// position and height per point) gives the page the engine's positions and heights.
TEST(Background_File, ReadsTheEnginesBackgroundFile) {
    Pbso4 j;
    auto& st = j.st();
    const int n = 6;
    st.Pat.NPTS(1) = n;
    st.Pat.Const_Step(1) = 0;
    st.Pat.Nba(1) = 25;
    st.Pat.Nba_Sign(1) = 1;
    // The test allocates and fills these arrays itself, as no run has taken place; both must hold
    // n rows before the lines are written.
    st.Dyn.TXV.allocate({n, st.Dims.NPATT});
    st.Dyn.BK.allocate({n, st.Dims.NPATT});
    for (int i = 1; i <= n; ++i) {
        st.Dyn.TXV(i, 1) = 10.0f + 2.5f * float(i);
        // Heights grow with the square of i (100.5, 102, 104.5), so a shifted or swapped point
        // would show.
        st.Dyn.BK(i, 1) = 100.0f + 0.5f * float(i * i);
    }
    std::string text;
    for (const auto& l : refine::Background_File_Lines(st, 1, 2)) text += l + "\n";
    const Bgr_Import imp = Parse_Background_File(text, "pbso4.bgr");
    ASSERT_TRUE(imp.ok) << imp.message << "\n" << text;
    ASSERT_EQ(imp.points.size(), std::size_t(n));
    EXPECT_FALSE(imp.three_columns);
    // The engine writes positions with the zero shift taken off, so the same sum is subtracted
    // from TXV before comparing; the tolerance covers rounding in the text.
    const float zero = st.Pat.Glb_Par(1, 1) + st.Pat.Zero_i(1);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(imp.points[std::size_t(i - 1)][0], st.Dyn.TXV(i, 1) - zero, 1e-4) << i;
        EXPECT_NEAR(imp.points[std::size_t(i - 1)][1], st.Dyn.BK(i, 1), 1e-4) << i;
    }
}
