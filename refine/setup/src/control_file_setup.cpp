// The control file read stage by stage, each set-up step run as soon as the stage it needs is read.
#include "refine/setup/control_file_setup.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/codes/reset.hpp"
#include "refine/data/irf_file.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/dim_file.hpp"
#include "symtab/settings_table.hpp"

namespace refine {

namespace {

// The items the first lines and the run shell set survive the rebuilding of the state.
struct Kept_Items {
    int num_patterns;
    bool single_form;
    float chi2_ini;
    Tessera::FixedText<150> title;
    std::vector<int> flags;
    std::vector<float> weights;
    Tessera::FixedText<512> job_code, dat_file_1;
    Tessera::FixedText<6> dat_ext_1;
    Tessera::FixedText<3> op_system;
    bool seq, multi;

    explicit Kept_Items(const Engine_State& st)
        : num_patterns(st.Ctl.Num_Patterns), single_form(st.Ctl.SINGLE_FORM), chi2_ini(st.Ctl.CHI2_INI),
          title(st.Ctl.TITLE), job_code(st.Pat.Dat_File(0)), dat_file_1(st.Pat.Dat_File(1)),
          dat_ext_1(st.Pat.Dat_Ext(1)), op_system(st.Run.Op_System), seq(st.Run.Seq_Mode_Flag),
          multi(st.Run.Multi_Pattern_Flag) {
        for (int n = 1; n <= st.Dims.NPATT; ++n) {
            flags.push_back(st.Pat.Patt_Flag(n));
            weights.push_back(st.Pat.W_PAT(n));
        }
    }
    void restore(Engine_State& st) const {
        st.Ctl.Num_Patterns = num_patterns;
        st.Ctl.SINGLE_FORM = single_form;
        st.Ctl.CHI2_INI = chi2_ini;
        st.Ctl.TITLE = title;
        st.Pat.Dat_File(0) = job_code;
        st.Pat.Dat_File(1) = dat_file_1;
        st.Pat.Dat_Ext(1) = dat_ext_1;
        st.Run.Op_System = op_system;
        st.Run.Seq_Mode_Flag = seq;
        st.Run.Multi_Pattern_Flag = multi;
        for (int n = 1; n <= st.Dims.NPATT; ++n) {
            st.Pat.Patt_Flag(n) = flags[static_cast<std::size_t>(n - 1)];
            st.Pat.W_PAT(n) = weights[static_cast<std::size_t>(n - 1)];
        }
    }
};

bool read_with_steps(Engine_State& st, Control_File_Reader& rd, int run_flag) {
    auto& C = st.Ctl;
    if (!rd.Read_First_Lines()) return false;
    Rebuild_Engine_State(st);
    if (!rd.Read_Header()) return false;
    TSML_Group_Tables::Init_Settings_Table();
    Apply_Cry_Settings(st);
    if (!rd.Read_Resolution_Names()) return false;
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        if (!rd.Check_Background_Counts(n)) return false;
        if (st.Pat.Res(n) != 0) {
            Read_Irf_File(st, n);
            if (st.Run.Run_Error_Flag != 0) return false;
        }
    }
    if (!rd.Read_Output_Flags()) return false;
    Apply_Run_Mode_Flags(st, run_flag);
    if (!rd.Read_Patterns_And_Phases()) return false;
    Apply_Symmetry_Constraints(st, false);
    return rd.Read_Plot_Range();
}

} // namespace

void Rebuild_Engine_State(Engine_State& st) {
    {
        const Kept_Items kept(st);
        Deallocate_Refinement_Arrays(st);
        // The reset before the arrays are made: they come value-initialised, as the reset would leave
        // them, so it need not write them over (nor give back the pages of arrays just mapped).
        Reset_Refinement_State(st);
        kept.restore(st);
        Read_Dim_File(st);
        Allocate_Refinement_Arrays(st);
    }
    // The phase codes of Laue observations start at phase 1 (the reader writes others), in the columns
    // of the run's patterns: a column beyond them holds no observations before the next rebuild.
    auto& code_ph = st.Dyn.Code_ph;
    for (int n = 1; n <= std::min(st.Ctl.Num_Patterns, code_ph.upper(2)); ++n)
        for (std::int8_t& c : code_ph.slab(n)) c = 1;
    for (int n = 1; n <= st.Dims.NPATT; ++n) st.Pat.EXCL_OVERLAP(n) = 0.0f;
    st.Ctl.DIV_CHECK = true;
}

void Apply_Cry_Settings(Engine_State& st) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    if (C.ICRYG != 0) {
        C.Num_Patterns = 1;
        for (int n = 1; n <= st.Dims.NPATT; ++n) P.Npr_Patt(n) = P.Nba(n) = P.Nex(n) = P.Res(n) = P.Ste(n) = 0;
        C.IDUM = 0;
    } else if (C.IDUM == 3) {
        for (int n = 1; n <= st.Dims.NPATT; ++n) P.EXCL_OVERLAP(n) = 1.0f;
    }
    if (C.NPHASE == 0) C.NPHASE = 1;
}

void Apply_Run_Mode_Flags(Engine_State& st, int run_flag) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    const int npatt = st.Dims.NPATT;
    if (run_flag == 1 && !st.Run.Seq_Mode_Flag) {
        // -4 plots as 4 does and also reads the stop-request file: it must not be replaced by 4.
        bool live = false;
        for (int n = 1; n <= C.Num_Patterns; ++n) live = live || std::abs(P.Ls2(n)) == 4;
        if (!live) P.Ls2(1) = 4;
    }
    if (std::abs(C.ICRYG) >= 2) {
        for (int n = 1; n <= npatt; ++n) {
            P.Ppl(n) = 0, P.Ioc(n) = 1, P.Ls1(n) = 0, P.Ls3(n) = 0, P.Ana(n) = 0, P.Hkl(n) = 0;
        }
        C.MAT = 0, C.ISHOR = 0;
    }
    if (C.ICRYG == 4) {
        C.NPHASE = 1;
        int& job = P.Job(1);
        if (job == 0) job = 2;
        else if (job == 1) job = 3;
        else if (job == 4) job = -4;
    }
    if (st.Run.Seq_Mode_Flag) {
        if (C.JCIL == 0) C.JCIL = -2;
        else if (C.JCIL == -1) C.JCIL = -4;
        C.JSY = 0;
        for (int n = 1; n <= npatt; ++n) {
            P.Ipr(n) = 0, P.Ppl(n) = 0, P.Ioc(n) = 1, P.Ls1(n) = 0, P.Ls3(n) = 0, P.Hkl(n) = 0, P.Fou(n) = 0;
            P.Ana(n) = 0;
        }
        C.MAT = 0, C.NXT = 1, C.ISHOR = 1;
    }
}

Control_File_Status Read_Control_File(Engine_State& st, Line_Source& src, int run_flag) {
    Control_File_Reader rd(st, src);
    const bool ok = read_with_steps(st, rd, run_flag);
    return rd.Result(ok);
}

} // namespace refine
