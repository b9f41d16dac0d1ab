// Test support for the pattern blocks: a state set up as the header lines would leave it, the
// pattern blocks read in the file's order, and written back in the same order.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pattern_conditions.hpp"
#include "refine/state/engine_state.hpp"

namespace pattern_blocks {

struct Pattern_Header {
    int job = 0, npr = 7, nba = 0, nex = 0, nsc = 0, ilo = 0, res = 0, uni = 0;
    bool int_flag = false;
};

struct Run_Header {
    std::vector<Pattern_Header> patterns{Pattern_Header{}};
    bool single = false;
    int cry = 0;
    std::string title = "Test run";
};

inline std::string Read_Data_File(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::unique_ptr<refine::Engine_State> New_State(const Run_Header& h) {
    auto st = refine::Make_Engine_State();
    auto& C = st->Ctl;
    C.Num_Patterns = static_cast<int>(h.patterns.size());
    C.SINGLE_FORM = h.single;
    C.ICRYG = h.cry;
    C.TITLE = h.title;
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        const auto& p = h.patterns[n - 1];
        auto& P = st->Pat;
        P.Job(n) = p.job;
        P.Npr_Patt(n) = p.npr;
        // As the reading driver leaves them: Nba positive with its sign, the no-points flag.
        P.Nba(n) = std::abs(p.nba);
        P.Nba_Sign(n) = p.nba < 0 ? -1 : 1;
        P.BKG_NOPTS(n) = refine::to_l4((P.Nba(n) == 1 && p.nba > 0) || ((P.Nba(n) == 2 || P.Nba(n) == 3) && p.nba < 0));
        P.Nex(n) = p.nex;
        P.Nsc(n) = p.nsc;
        P.Ilo(n) = p.ilo;
        P.Res(n) = p.res;
        P.Uni(n) = p.uni;
        P.INT_FLAG(n) = refine::to_l4(p.int_flag);
        P.THMIN(n) = 1.0f;
        P.STEP(n) = 0.02f;
        P.THMAX(n) = 150.0f;
    }
    return st;
}

// The pattern blocks in the reader's order; false at the first failure (left in FindFMT_Status).
inline bool Read_Pattern_Blocks(refine::Engine_State& st, const std::string& text) {
    using namespace refine;
    TSML_Text_Tools::Init_FindFMT(0);
    TSML_Text_Tools::FindFMT_Status.Err_Code = 0;
    auto src = Line_Source::From_Text(text, "test.pcr");
    Pcr_Reader r(st, src);
    const int np = st.Ctl.Num_Patterns;
    for (int n = 1; n <= np; ++n)
        if (!Read_Pattern_Conditions(r, n)) return false;
    if (!Read_Cycle_And_Ranges(r) || !Read_Refined_Count(r)) return false;
    for (int n = 1; n <= np; ++n)
        if (!Read_Global_Parameters(r, n)) return false;
    return Read_Plot_Range(r);
}

inline std::string Write_Pattern_Blocks(const refine::Engine_State& st) {
    using namespace refine;
    Pcr_Writer w(st);
    const int np = st.Ctl.Num_Patterns;
    for (int n = 1; n <= np; ++n) Write_Pattern_Conditions(w, n);
    Write_Cycle_And_Ranges(w);
    Write_Refined_Count(w);
    for (int n = 1; n <= np; ++n) Write_Global_Parameters(w, n);
    Write_Plot_Range(w);
    return w.out;
}

inline std::string Messages() {
    std::string s;
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    for (int k = 0; k < f.Mess_Count; ++k) s += f.Mess_Lines[static_cast<std::size_t>(k)].trimmed() + "\n";
    return s;
}

} // namespace pattern_blocks
