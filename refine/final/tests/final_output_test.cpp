// The final output's order of steps: the trace of the writers it calls for a plain run, the steps that
// each kind of run skips, the state it changes (profile with background, Brindley factors, Pcr, Rpa)
// and the control file's destination.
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
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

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
    refine::Final_Output_Trace trace;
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
    const Calls& run() {
        refine::Write_Final_Output(*st, 16, files, &trace);
        return trace.calls;
    }
    bool called(const std::string& c) const {
        return std::find(trace.calls.begin(), trace.calls.end(), c) != trace.calls.end();
    }
    bool called_prefix(const std::string& c) const {
        return std::any_of(trace.calls.begin(), trace.calls.end(), [&](const std::string& s) { return s.rfind(c, 0) == 0; });
    }
};

TEST(FinalOutput, StepsOfAPlainRunInTheirOrder) {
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
    const Calls expected = {
        "open(-12,1,1)",
        "Write_Background_Difference_File(1,2)",
        "Write_Atom_Masses(1,0)",
        "Write_Inverse_Matrix_Listing()",
        "Write_Correlation_Listing()",
        "Phase_Weight_Fractions(1)",
        "open(job1.prx)",
        "Write_Viewer_Structure_File(1,0,131,0)",
        "open(8,1,1)",
        "Write_Phase_Banner(1,1)",
        "Write_Reflection_File_Headers(1,1)",
        "Final_Reflection_Pass(1,1)",
        "Write_R_Factor_Block(1)",
        "open(11,1,1)",
        "Write_Prf_File(1,0,0,11,500)",
        "Write_Refinement_Analysis(1,1,4)",
        "Write_Symbolic_Names_Listing(F)",
        "Write_Phase_Contributions(1,1,F)",
        "Report_Array_Dimensions()",
    };
    EXPECT_EQ(r.run(), expected);
    // The profile holds its background from step 8 on; the observed stays; a tiny Brindley factor is 1.
    EXPECT_FLOAT_EQ(r.st->Dyn.YC(5, 1), 450.0f + 15.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(5, 1), 500.0f);
    EXPECT_FLOAT_EQ(P.Ymax_Calc(1), 500.0f);
    EXPECT_FLOAT_EQ(P.Ymin_Calc(1), 11.0f);
    EXPECT_FLOAT_EQ(r.st->PP.Brind(1, 1), 1.0f);
    // The files of the steps exist and the .prf reads as the pattern (Ycal with the background).
    EXPECT_TRUE(fs::exists("job.bac"));
    EXPECT_TRUE(fs::exists("job1.prx"));
    EXPECT_TRUE(fs::exists("job.hkl"));
    const std::string prf = Test_Support::File_Text("job.prf");
    EXPECT_NE(prf.find("     10.5000\t 500.000\t 465.000\t -90.000\t  12.250\n"), std::string::npos) << prf;
    EXPECT_FALSE(Tessera::unit_connected(17));
    EXPECT_FALSE(Tessera::unit_connected(131));
}

// The run kind decides which steps run. Each row: the set-up of the run, calls that must appear and
// calls that must not.
TEST(FinalOutput, StepsSkippedByTheKindOfRun) {
    struct Case {
        const char* name;
        void (*setup)(refine::Engine_State&);
        Calls present, absent;
    };
    const Case cases[] = {
        {"annealing: the first pattern in use only, up to its per-phase files",
         [](refine::Engine_State& st) {
             st.Ctl.ICRYG = 3;
             st.Pat.Prf(1) = st.Pat.Prf(2) = 3;
             st.Pat.Ana(1) = 1;
             st.Ctl.MAXS = 3;
             st.Ph.Jdi(1) = 1;
         },
         {"Phase_Weight_Fractions(1)", "Write_Atom_Coords_File(1,0)", "Write_Symbolic_Names_Listing(T)"},
         {"Phase_Weight_Fractions(2)", "Write_R_Factor_Block(1)", "Write_Prf_File", "Write_Refinement_Analysis",
          "Write_Phase_Banner(1,2)"}},
        {"integrated data with pattern 1 out of use: pattern 2 is the one processed",
         [](refine::Engine_State& st) {
             st.Ctl.ICRYG = 1;
             st.Pat.Patt_Flag(1) = 0;
             st.Pat.Prf(2) = 3;
         },
         {"Phase_Weight_Fractions(2)", "Write_Phase_Banner(1,2)", "Write_Symbolic_Names_Listing(F)"},
         {"Phase_Weight_Fractions(1)", "Write_R_Factor_Block", "Write_Prf_File"}},
        {"a pattern out of use: no section and no final analysis",
         [](refine::Engine_State& st) {
             st.Pat.Patt_Flag(1) = 0;
             st.Pat.Ana(1) = st.Pat.Ana(2) = 1;
             st.Ctl.MAXS = 3;
         },
         {"Phase_Weight_Fractions(2)", "Write_Refinement_Analysis(2,2,3)"},
         {"Phase_Weight_Fractions(1)", "Write_Refinement_Analysis(1,2,3)", "Write_Phase_Banner(1,1)"}},
        {"an idle phase: structure files but no phase section",
         [](refine::Engine_State& st) { st.Ph.Phase_Excluded(2) = refine::L_True; },
         {"Write_Viewer_Structure_File(2,2,132,0)", "Write_Phase_Banner(1,1)"},
         {"Write_Phase_Banner(2,1)", "Write_Phase_Banner(2,2)"}},
        {"integrated intensities of phase 2: no reflection pass for it",
         [](refine::Engine_State& st) { st.PP.Irf(2, 1) = -4; },
         {"Intensity_R_Factors(1,2)", "Final_Reflection_Pass(2,2)"},
         {"Final_Reflection_Pass(2,1)"}},
        {"anomalous patterns: the difference of pattern 2 against the reference 1",
         [](refine::Engine_State& st) {
             st.Pat.ANM(1) = -1;
             st.Pat.ANM(2) = 1;
         },
         {"Write_Vgr_Difference(2,1,5,5)"},
         {"Write_Anomalous_Patterns"}},
        {"a magnetic phase named in an earlier phase's name joins that phase's viewer file",
         [](refine::Engine_State& st) {
             st.Ph.Phase_Name(1) = "Nuclear part, magph2 follows";
             st.Ph.Jbt(2) = -1;
         },
         {"Write_Viewer_Structure_File(1,0,131,0)", "Write_Viewer_Structure_File(2,2,131,1)", "Write_P1_Mcif(2,2)"},
         {"open(job2.prx)"}},
        {"a magnetic phase of its own",
         [](refine::Engine_State& st) { st.Ph.Jbt(2) = 1; },
         {"open(job2.prx)", "Write_Viewer_Structure_File(2,2,132,-1)"},
         {}},
        {"a magnetic phase with user operators is not a Shubnikov phase: P1 CIF and reflection list",
         [](refine::Engine_State& st) {
             st.Ph.Jbt(2) = 1;
             st.Ph.Isy(2) = -1;
             st.Ph.SpG_Kind(2) = 2;
         },
         {"Write_P1_Mcif(2,2)", "Write_Mstf_File(1,0,2)"},
         {"Write_Magnetic_CIF", "Write_Vesta_File(2,p)"}},
        {"a phase with its own magnetic group: the magnetic CIF, no P1 CIF and no reflection list",
         [](refine::Engine_State& st) {
             st.Ph.Jbt(2) = 10;
             st.Ph.Isy(2) = 2;
             st.Ph.SHUB_INPUT(2) = refine::L_True;
         },
         {"Write_Vesta_File(2,p)", "Write_Magnetic_CIF(2,job2.mcif)"},
         {"Write_P1_Mcif(2", "Write_Mstf_File(1,0,2)"}},
        {"Fourier files of the maximum-entropy kind, SHELX, Superflip",
         [](refine::Engine_State& st) {
             st.Pat.Fou(1) = -6;
             st.Pat.Fou(2) = 7;
         },
         {"open(7,1,1)", "Write_Fourier_Template(1)", "Write_MEM_Prf_File(1)", "Write_MEM_Data_File(1,1)",
          "Write_Superflip_Input(2)", "Write_Edma_Input(2)"},
         {"Write_MEM_Prf_File(2)", "Write_Shelx_Ins(1)"}},
        {"a time-of-flight pattern without resolution file: the table, its bank block and closing lines",
         [](refine::Engine_State& st) {
             st.Pat.Uni(2) = 1;
             st.Pat.Fou(1) = 3;
         },
         {"open(TOF_irf_file.irf)", "Write_Tof_Table_Head()", "Write_Tof_Table_Bank(2)", "Write_Tof_Table_End(2)",
          "open(7,1,1)"},
         {"Write_Tof_Table_Bank(1)"}},
        {"calculation pattern with noise; structure CIFs of two patterns; sequential summary",
         [](refine::Engine_State& st) {
             st.Pat.Job(1) = -2;
             st.Ctl.IDUM = 1;
             st.Ctl.JCIL = -5;
         },
         {"open(14,1,1)", "Write_Simulated_Pattern(1)", "Write_Vesta_File(0, )", "Write_Profile_CIF(1,data1_prof.cif)",
          "Write_Structure_CIF(data1_1.cif)", "Write_Structure_CIF(data2_2.cif)", "Write_Sequential_Summary()"},
         {"Write_Simulated_Pattern(2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Final_Run_Dir r(2, 2);
        c.setup(*r.st);
        r.run();
        for (const auto& s : c.present) EXPECT_TRUE(r.called(s)) << s;
        for (const auto& s : c.absent) EXPECT_FALSE(r.called_prefix(s)) << s;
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

// A control file read from disk: diverted to ".new" with the three warnings, Pcr 2 recorded in it; a
// parameter that is not finite keeps the control file untouched.
TEST(FinalOutput, ControlFileRewrittenOrKept) {
    const std::string pcr_text = Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr");
    for (bool finite : {true, false}) {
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
        if (!finite) r.st->Dyn.VALX(1) = NAN, r.st->Ctl.MAXS = std::max(r.st->Ctl.MAXS, 1);
        r.run();
        EXPECT_EQ(Test_Support::File_Text("job.pcr"), pcr_text);
        if (finite) {
            EXPECT_TRUE(r.called("Write_Control_File(2)"));
            EXPECT_EQ(r.st->Ctl.NXT, 2);
            const std::string pcr_new = Test_Support::File_Text("job.new");
            EXPECT_NE(pcr_new.find("\n   0   2   0   0   0   0\n"), std::string::npos);
            const auto& l = r.cap.lines;
            ASSERT_GE(l.size(), 3u);
            EXPECT_NE(std::find(l.begin(), l.end(), " =>  Current parameters are saved in a file of extension NEW"), l.end());
        } else {
            EXPECT_FALSE(r.called_prefix("Write_Control_File"));
            EXPECT_FALSE(fs::exists("job.new"));
            EXPECT_NE(std::find(r.cap.lines.begin(), r.cap.lines.end(),
                                " => Control file not rewritten: the value of parameter 1 is not finite"),
                      r.cap.lines.end());
        }
    }
}

} // namespace
