// The final output's steps: the files and listing sections a plain run writes, the ones each kind of
// run writes or skips, the state it changes (profile with background, Brindley factors, Pcr, Rpa) and
// the control file's destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/final/final_output.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

refine::Refinement_Dims Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 20;
    d.MaxREFLX = 20;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NPHT = 3;
    d.NATS = 6;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

// A run of one or two constant-wavelength patterns of 5 points and two phases, in a scratch folder
// that is the working folder; the control file is not rewritten (Pcr 0) unless a test asks.
struct Final_Run_Dir {
    Test_Support::Scratch_Dir dir{"refine_final"};
    fs::path old = fs::current_path();
    refine::Capture_Messages cap;
    refine::Run_Files files;
    std::unique_ptr<refine::Engine_State> st;

    explicit Final_Run_Dir(int patterns = 1, int phases = 1) {
        fs::current_path(dir.path());
        st = refine::Make_Engine_State(Dims());
        st->Ctl.Num_Patterns = patterns;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "job";
        st->Run.Multi_Pattern_Flag = patterns > 1;
        st->Ctl.NPHASE = phases;
        auto& P = st->Pat;
        for (int p = 1; p <= patterns; ++p) {
            P.Patt_Flag(p) = 1;
            P.NPTS(p) = 5;
            P.Dat_File(p) = "data" + std::to_string(p);
            for (int i = 1; i <= 5; ++i) {
                st->Dyn.TXV(i, p) = 10.0f + 0.1f * static_cast<float>(i);
                st->Dyn.Y(i, p) = 100.0f * static_cast<float>(i);
                st->Dyn.YC(i, p) = 90.0f * static_cast<float>(i);
                st->Dyn.BK(i, p) = 10.0f + static_cast<float>(i);
            }
            for (int ph = 1; ph <= phases; ++ph) st->PP.Contrib(ph, p) = 1;
        }
        for (int ph = 1; ph <= phases; ++ph) st->Ph.Nat(ph) = ph + 1;
    }
    ~Final_Run_Dir() {
        for (int u : {1, 2, 7, 8, 9, 10, 11, 12, 16, 17, 29}) Tessera::close_unit(u);
        fs::current_path(old);
    }
    // Runs the final output with the listing (unit 7) and the summary (8) on job.out and job.sum, as
    // the run driver leaves them; gives the other files in the folder afterwards, sorted.
    Names run() {
        Tessera::open_unit(7, "job.out", Tessera::Unit_Action::Stream);
        Tessera::open_unit(8, "job.sum", Tessera::Unit_Action::Stream);
        refine::Write_Final_Output(*st, files);
        Tessera::close_unit(7);
        Tessera::close_unit(8);
        listing = Test_Support::File_Text("job.out");
        Names v;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = fs::relative(e.path(), dir.path()).string();
            if (name != "job.out" && name != "job.sum") v.push_back(name);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    bool listed(const std::string& text) const { return listing.find(text) != std::string::npos; }
    std::string listing;
};

// The listing's marks of the per-phase section, the R-factor block and the parameter names.
std::string Banner(int p, int ph) {
    std::string s = " Pattern#";
    s += (p < 10 ? "  " : " ") + std::to_string(p) + " Phase No: " + (ph < 10 ? "  " : " ") + std::to_string(ph);
    return s;
}
std::string R_Factor_Block(int p) { return "BRAGG R-Factors and weight fractions for Pattern #  " + std::to_string(p); }
const std::string Final_Names = " SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:";
const std::string Annealing_Names = " SYMBOLIC NAMES AND AVERAGE VALUES AND SIGMA OF PARAMETERS USED IN SIMULATED ANNEALING:";

TEST(FinalOutput, FilesAndSectionsOfAPlainRun) {
    Final_Run_Dir r;
    auto& P = r.st->Pat;
    P.Ppl(1) = 2;
    P.Prf(1) = 3;
    P.Ana(1) = 1;
    P.Ipr(1) = 2;
    P.Hkl(1) = 1;
    r.st->Ctl.MAT = 3;
    r.st->Ctl.MAXS = 4;
    r.st->PP.Phase_Nref(1, 1) = 0;
    r.st->PP.Brind(1, 1) = 0.0f;
    // Background-difference file, reflection list, profile file, viewer file and its substructure file.
    EXPECT_EQ(r.run(), (Names{"job.bac", "job.hkl", "job.prf", "job1.prx", "job1.sub"}));
    EXPECT_TRUE(r.listed(Banner(1, 1)));
    EXPECT_TRUE(r.listed(R_Factor_Block(1)));
    EXPECT_TRUE(r.listed(Final_Names));
    // The phase section comes before the R-factor block, the parameter names after it.
    EXPECT_LT(r.listing.find(Banner(1, 1)), r.listing.find(R_Factor_Block(1)));
    EXPECT_LT(r.listing.find(R_Factor_Block(1)), r.listing.find(Final_Names));
    // The profile holds its background from step 8 on; the observed stays; a tiny Brindley factor is 1.
    EXPECT_FLOAT_EQ(r.st->Dyn.YC(5, 1), 450.0f + 15.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(5, 1), 500.0f);
    EXPECT_FLOAT_EQ(P.Ymax_Calc(1), 500.0f);
    EXPECT_FLOAT_EQ(P.Ymin_Calc(1), 11.0f);
    EXPECT_FLOAT_EQ(r.st->PP.Brind(1, 1), 1.0f);
    // The .prf reads as the pattern (Ycal with the background).
    const std::string prf = Test_Support::File_Text("job.prf");
    EXPECT_NE(prf.find("     10.5000\t 500.000\t 465.000\t -90.000\t  12.250\n"), std::string::npos) << prf;
    EXPECT_FALSE(Tessera::unit_connected(17));
    EXPECT_FALSE(Tessera::unit_connected(131));
}

// The run kind decides which steps run. Each row: the set-up of the run, every file it writes, and
// listing sections that must appear and must not.
// A maximum-entropy data set without a reflection on the measured points is refused, not written empty.
// (A phase without one, in a pattern where another phase has some, leaves that phase's file: the
// Fourier-files case of the table below.)
TEST(FinalOutput, MemDataSetWithoutReflectionsStops) {
    Final_Run_Dir r(1, 1);
    r.st->Pat.Fou(1) = 6;
    EXPECT_THROW(r.run(), refine::Fatal_Stop);
    EXPECT_NE(std::find(r.cap.lines.begin(), r.cap.lines.end(), " => No measured reflection of phase 1 for job_dys.mem"),
              r.cap.lines.end());
    EXPECT_NE(std::find(r.cap.lines.begin(), r.cap.lines.end(),
                        " => No phase of pattern 1 has a measured reflection for job_dys.mem"),
              r.cap.lines.end());
    EXPECT_FALSE(fs::exists(r.dir.path() / "job_dys.mem"));
}

// So is a grouped-intensity list of profile matching without an entry.
TEST(FinalOutput, ClusterListWithoutReflectionsStops) {
    for (int jvi : {11, 12}) {
        SCOPED_TRACE(jvi);
        Final_Run_Dir r(1, 1);
        r.st->Ph.Jbt(1) = 2;
        r.st->Ph.Jvi(1) = jvi;
        EXPECT_THROW(r.run(), refine::Fatal_Stop);
        const std::string said =
            " => No measured reflection of phase 1 for its grouped-intensity list (Jvi " + std::to_string(jvi) + ")";
        EXPECT_NE(std::find(r.cap.lines.begin(), r.cap.lines.end(), said), r.cap.lines.end());
        EXPECT_FALSE(fs::exists(r.dir.path() / "job.pow"));
        EXPECT_FALSE(fs::exists(r.dir.path() / "job1_cltr.int"));
    }
}

TEST(FinalOutput, FilesAndSectionsByTheKindOfRun) {
    struct Case {
        const char* name;
        void (*setup)(refine::Engine_State&);
        Names files, listed, absent;
    };
    const Names viewers = {"job1.prx", "job2.prx"};
    const Case cases[] = {
        {"annealing: the first pattern in use only, up to its per-phase files",
         [](refine::Engine_State& st) {
             st.Ctl.ICRYG = 3;
             st.Pat.Prf(1) = st.Pat.Prf(2) = 3;
             st.Pat.Ana(1) = 1;
             st.Ctl.MAXS = 3;
             st.Ph.Jdi(1) = 1;
         },
         viewers,
         {Banner(1, 1), Banner(1, 2), Annealing_Names},
         {Banner(2, 1), R_Factor_Block(1), Final_Names}},
        {"integrated data with pattern 1 out of use: pattern 2 is the one processed",
         [](refine::Engine_State& st) {
             st.Ctl.ICRYG = 1;
             st.Pat.Patt_Flag(1) = 0;
             st.Pat.Prf(2) = 3;
         },
         viewers,
         {Banner(2, 1), Banner(2, 2), Final_Names},
         {Banner(1, 1), R_Factor_Block(1), R_Factor_Block(2)}},
        {"a pattern out of use: no section and no R-factor block",
         [](refine::Engine_State& st) {
             st.Pat.Patt_Flag(1) = 0;
             st.Pat.Ana(1) = st.Pat.Ana(2) = 1;
             st.Ctl.MAXS = 3;
         },
         viewers,
         {Banner(2, 1), R_Factor_Block(2)},
         {Banner(1, 1), R_Factor_Block(1)}},
        {"an idle phase: structure files but no phase section",
         [](refine::Engine_State& st) { st.Ph.Phase_Excluded(2) = refine::L_True; },
         viewers,
         {Banner(1, 1), Banner(2, 1)},
         {Banner(1, 2), Banner(2, 2)}},
        {"integrated intensities of phase 2: the list of its bad reflections",
         [](refine::Engine_State& st) { st.PP.Irf(2, 1) = -4; },
         {"job1.prx", "job2.prx", "job_bad_refl.hkl"},
         {Banner(1, 2), Banner(2, 2)},
         {}},
        {"a magnetic phase named in an earlier phase's name joins that phase's viewer file",
         [](refine::Engine_State& st) {
             st.Ph.Phase_Name(1) = "Nuclear part, magph2 follows";
             st.Ph.Jbt(2) = -1;
         },
         {"job1.prx", "job2.mcif"},
         {},
         {}},
        {"a magnetic phase of its own",
         [](refine::Engine_State& st) { st.Ph.Jbt(2) = 1; },
         {"job1.prx", "job2.mcif", "job2.prx"},
         {},
         {}},
        {"a magnetic phase with user operators is not a Shubnikov phase: P1 CIF and reflection lists",
         [](refine::Engine_State& st) {
             st.Ph.Jbt(2) = 1;
             st.Ph.Isy(2) = -1;
             st.Ph.SpG_Kind(2) = 2;
         },
         {"job1.prx", "job2.mcif", "job2.prx", "job2_1.hkl", "job2_2.hkl"},
         {},
         {}},
        {"a phase with its own magnetic group: magnetic CIF and viewer file, no reflection list",
         [](refine::Engine_State& st) {
             st.Ph.Jbt(2) = 10;
             st.Ph.Isy(2) = 2;
             st.Ph.SHUB_INPUT(2) = refine::L_True;
         },
         {"job1.prx", "job2.mcif", "job2.prx", "job2.vesta"},
         {},
         {}},
        {"Fourier files of the maximum-entropy kind, spin densities, Superflip and its EDMA input",
         [](refine::Engine_State& st) {
             st.Pat.Fou(1) = -6;
             st.Pat.Fou(2) = 7;
             // One calculated reflection of phase 1 on the points, the data set's row; phase 2 has none:
             // each phase's files are named for it, and phase 2 writes none.
             st.Pat.Job(1) = 2;
             st.Pat.THMAX(1) = 11.0f;
             st.PP.Phase_Nref(1, 1) = 1;
             st.Dyn.IREFS(1, 1) = refine::Reflection_Code(1, 0, 0, 1, 1);
             st.Dyn.REFS(1, 2, 1) = 10.3f;
             st.Dyn.REFS(1, 4, 1) = 2.0f;
         },
         {"edma.input", "job.spf", "job1.prx", "job2.prx", "job_1.inp", "job_1.msf", "job_1_dys.mem", "job_1_dys.prf",
          "job_2.fou", "job_dens.pgrid"},
         {},
         {}},
        {"a time-of-flight pattern without resolution file: the resolution table is written",
         [](refine::Engine_State& st) {
             st.Pat.Uni(2) = 1;
             st.Pat.Fou(1) = 3;
         },
         {"TOF_irf_file.irf", "job1.prx", "job2.prx", "job_1.fou", "job_1.inp"},
         {},
         {}},
        {"calculation pattern with noise; structure CIFs of two patterns; sequential summary",
         [](refine::Engine_State& st) {
             st.Pat.Job(1) = -2;
             st.Ctl.IDUM = 1;
             st.Ctl.JCIL = -5;
         },
         {"data1_1.cif", "data1_prof.cif", "data2_2.cif", "data2_prof.cif", "job.seq", "job.vesta", "job1.prx",
          "job2.prx", "job_1.sim"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Final_Run_Dir r(2, 2);
        c.setup(*r.st);
        EXPECT_EQ(r.run(), c.files);
        for (const auto& s : c.listed) EXPECT_TRUE(r.listed(s)) << s;
        for (const auto& s : c.absent) EXPECT_FALSE(r.listed(s)) << s;
    }
}

TEST(FinalOutput, StateLeftForLaterSteps) {
    Final_Run_Dir r(2, 2);
    auto& st = *r.st;
    st.Pat.Job(2) = 3;     // calculation: the observed becomes the calculated profile with background
    st.Ctl.JCIL = -3;      // the sequential summary is started anew, then appended to
    st.Ph.Phase_Excluded(2) = refine::L_True;
    st.PP.Phase_Nref(1, 1) = 4;
    st.PP.Phase_Nref(2, 1) = 7;
    st.PP.Final_RBragg(1, 1) = 9.0f;
    r.run();
    EXPECT_FLOAT_EQ(st.Dyn.Y(3, 2), 270.0f + 13.0f);
    EXPECT_FLOAT_EQ(st.Dyn.Y(3, 1), 300.0f);
    EXPECT_EQ(st.Ctl.JCIL, -2);
    EXPECT_EQ(st.Pat.Pattern_Nref_All(1), 4); // the idle phase's reflections are not counted
    EXPECT_FLOAT_EQ(st.PP.Final_RBragg(1, 1), 0.0f);
    EXPECT_TRUE(fs::exists("job.seq"));
    EXPECT_FALSE(Tessera::unit_connected(1));
    EXPECT_FALSE(Tessera::unit_connected(2));
}

TEST(FinalOutput, WhereTheControlFileGoes) {
    struct Case {
        float ini, fin;
        int pcr, cry;
        bool calc, seq, diverted;
    };
    const Case cases[] = {
        {100.0f, 1.2f * 100.0f, 1, 0, false, false, true}, // 1.2 times exactly: diverted
        {100.0f, 119.99f, 1, 0, false, false, false},
        {100.0f, 500.0f, 1, 0, false, true, false},  // sequential mode: in place
        {100.0f, 500.0f, 1, 0, true, false, false},  // a calculation pattern
        {100.0f, 500.0f, 2, 0, false, false, false}, // already .new
        {100.0f, 500.0f, 1, 3, false, false, false}, // annealing
        {100.0f, 500.0f, 1, -1, false, false, true},
        {1.0e8f, 1.1e8f, 1, 0, false, false, false}, // no previous chi-square line
    };
    for (const auto& c : cases) {
        auto st = refine::Make_Engine_State(Dims());
        st->Ctl.CHI2_INI = c.ini;
        st->Rec.Chi2_Global = c.fin;
        st->Ctl.NXT = c.pcr;
        st->Ctl.ICRYG = c.cry;
        st->Run.Seq_Mode_Flag = c.seq;
        EXPECT_EQ(refine::Control_File_Diverted(*st, c.calc), c.diverted) << c.ini << " " << c.fin << " " << c.pcr;
    }
}

// A control file read from disk: diverted to ".new" with the three warnings, keeping its Pcr 1, so that
// the ".new" made the control file rewrites itself; a parameter that is not finite keeps the control
// file untouched.
TEST(FinalOutput, ControlFileRewrittenOrKept) {
    const std::string pcr_text = Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr");
    // A refined parameter, or a value no parameter carries (the zero, as a search may leave a scale), not
    // finite.
    enum class Value { Finite, Parameter, Item };
    for (Value value : {Value::Finite, Value::Parameter, Value::Item}) {
        Final_Run_Dir r;
        std::ofstream("job.pcr", std::ios::binary) << pcr_text;
        refine::Line_Source src;
        ASSERT_TRUE(refine::Line_Source::From_File("job.pcr", src));
        refine::Read_Control_File(*r.st, src);
        refine::Job_Code(r.st->Pat) = "job";
        r.st->Msg = r.cap.iface();
        ASSERT_EQ(r.st->Ctl.NXT, 1);
        r.st->Ctl.CHI2_INI = 10.0f;
        r.st->Rec.Chi2_Global = 12.0f;
        if (value == Value::Parameter) r.st->Dyn.VALX(1) = NAN, r.st->Ctl.MAXS = std::max(r.st->Ctl.MAXS, 1);
        if (value == Value::Item) r.st->Pat.Glb_Par(refine::Glb::Zero, 1) = NAN;
        std::string stop;
        try {
            r.run();
        } catch (const refine::Fatal_Stop& e) {
            stop = e.what();
        }
        EXPECT_EQ(Test_Support::File_Text("job.pcr"), pcr_text);
        if (value == Value::Finite) {
            EXPECT_EQ(stop, "");
            const std::string pcr_new = Test_Support::File_Text("job.new");
            EXPECT_NE(pcr_new.find("\n   0   1   0   0   0   0\n"), std::string::npos) << pcr_new.substr(0, 1200);
            const auto& l = r.cap.lines;
            ASSERT_GE(l.size(), 3u);
            EXPECT_NE(std::find(l.begin(), l.end(), " =>  Current parameters are saved in a file of extension NEW"), l.end());
        } else {
            // The run fails, and no control file holds what the reader would refuse.
            EXPECT_FALSE(fs::exists("job.new"));
            const std::string want = value == Value::Parameter
                                         ? " => Control file not rewritten: the value of parameter 1 is not finite"
                                         : " => Control file not rewritten: a value on line ";
            EXPECT_EQ(stop.rfind(want, 0), 0u) << stop;
        }
    }
}

TEST(FinalOutput, NonFiniteValueLineOfAControlFileText) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"title NaN\n!  NaN in a comment\n  1.000  2.000\n", 0},
        {"t\n  1.000  NaN   2.000\n", 2},
        {"t\n   3\n  -Infinity  0.00\n", 3},
        {"t\n  Inf\n", 2},
        {"t\nNaCl  0.5 +Infinity\n", 2},
        {"t\nNaNO3 phase\n   1.0\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(refine::Non_Finite_Value_Line(c.text), c.line) << c.text;
}

} // namespace
