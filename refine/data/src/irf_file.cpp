// Resolution files: the library's reader of their grammar, its record copied from and into the
// pattern's resolution values of the engine state.
#include "refine/data/irf_file.hpp"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/data/data_file.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// One unit serves the resolution files of all patterns, which is what lets an open file pass from
// one call to the next.
constexpr int Resolution_Unit = 13;

[[noreturn]] void fatal(Engine_State& st, const std::string& text) {
    Write_Listing(text);
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text); // Stop_Warning_Message with a flag always throws
}

// The pattern's values as the block finds them, and back: a block changes only what it gives.
template <class Values, class Pattern> void copy_values(Values& v, Pattern& P, int k, bool in) {
    // One list of pairs serves both directions, so a value copied in is also copied back. With in
    // set, the record takes the engine's value; otherwise the engine takes the record's.
    auto pass = [in](auto& a, auto& b) {
        if (in) a = b;
        else b = a;
    };
    // The engine keeps its flags as L_True and L_False, so they need converting. Anything other
    // than L_False reads as true and goes back as L_True.
    auto flag = [in](bool& a, auto& b) {
        if (in) a = b != L_False;
        else b = a ? L_True : L_False;
    };
    pass(v.Res, P.Res(k)), pass(v.Uni, P.Uni(k)), pass(v.Job, P.Job(k)), pass(v.Ilo, P.Ilo(k));
    pass(v.Npr_Patt, P.Npr_Patt(k)), pass(v.NPOINTS, P.NPOINTS(k));
    // The record's arrays count from 0 and the engine's from 1, hence the shifted indices here and
    // in the loops below.
    for (int i = 0; i < 2; ++i) pass(v.Lambda1_2[std::size_t(i)], P.Lambda1_2(i + 1, k)), pass(v.Ratio[std::size_t(i)], P.Ratio(i + 1, k));
    pass(v.Dtt1_i, P.Dtt1_i(k)), pass(v.Dtt2_i, P.Dtt2_i(k)), pass(v.Zero_i, P.Zero_i(k)), pass(v.IRF_TWOTH, P.IRF_TWOTH(k));
    pass(v.THMIN, P.THMIN(k)), pass(v.STEP, P.STEP(k)), pass(v.THMAX, P.THMAX(k)), pass(v.Cthm, P.Cthm(k));
    pass(v.Rpolarz, P.Rpolarz(k)), pass(v.PSD, P.PSD(k)), pass(v.Irf_Tof_Low, P.Irf_Tof_Low(k));
    pass(v.Irf_Tof_High, P.Irf_Tof_High(k)), pass(v.Dtt1t_i, P.Dtt1t_i(k)), pass(v.Dtt2t_i, P.Dtt2t_i(k));
    pass(v.xcross_i, P.xcross_i(k)), pass(v.wcross_i, P.wcross_i(k)), pass(v.Zerot_i, P.Zerot_i(k));
    pass(v.Sig2_i, P.Sig2_i(k)), pass(v.Sig1_i, P.Sig1_i(k)), pass(v.Sig0_i, P.Sig0_i(k));
    pass(v.Gamma2_i, P.Gamma2_i(k)), pass(v.Gamma1_i, P.Gamma1_i(k)), pass(v.Gamma0_i, P.Gamma0_i(k));
    pass(v.Alpha0_i, P.Alpha0_i(k)), pass(v.Beta0_i, P.Beta0_i(k)), pass(v.Alpha1_i, P.Alpha1_i(k)), pass(v.Beta1_i, P.Beta1_i(k));
    pass(v.Alpha0t_i, P.Alpha0t_i(k)), pass(v.Beta0t_i, P.Beta0t_i(k)), pass(v.Alpha1t_i, P.Alpha1t_i(k));
    pass(v.Beta1t_i, P.Beta1t_i(k));
    // The smaller of the two table sizes is used, so neither side is indexed past its end.
    const int rows = std::min(TSML_Resolution::Irf_Max_Rows, P.Irf_Table.extent(1));
    for (int i = 1; i <= rows; ++i)
        for (int c = 1; c <= 6 && c <= P.Irf_Table.extent(2); ++c)
            pass(v.Irf_Table[std::size_t(i - 1)][std::size_t(c - 1)], P.Irf_Table(i, c, k));
    // The index order differs: the record has the set first, the engine the parameter first.
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 6; ++p) pass(v.Irf_Shape_Set[std::size_t(s - 1)][std::size_t(p - 1)], P.Irf_Shape_Set(p, s, k));
    flag(v.Irf_Wave_Given, P.Irf_Wave_Given(k)), flag(v.Irf_Range_Given, P.Irf_Range_Given(k));
    flag(v.Irf_Cthm_Given, P.Irf_Cthm_Given(k)), flag(v.Irf_Rpolarz_Given, P.Irf_Rpolarz_Given(k));
    flag(v.Irf_Geom_Given, P.Irf_Geom_Given(k)), flag(v.Irf_Asym_Given, P.Irf_Asym_Given(k));
    flag(v.Irf_SigGam_Table, P.Irf_SigGam_Table(k)), flag(v.Irf_AlfBet_Table, P.Irf_AlfBet_Table(k));
    flag(v.Irf_Shift_Table, P.Irf_Shift_Table(k));
}

} // namespace

Irf_Line_Source Irf_Lines_Of(const std::vector<std::string>& lines, std::string name) {
    return TSML_Resolution::Irf_Lines_Of(lines, std::move(name));
}

void Read_Irf_Title(Engine_State& st, Irf_Line_Source& src) {
    std::string title;
    // On a fault the stop comes before the assignment, so the title stored earlier is left as it
    // was.
    if (const std::string why = TSML_Resolution::Read_Irf_Title(src, title); !why.empty()) fatal(st, why);
    st.Pat.Irf_Title = title;
}

void Read_Irf_Block(Engine_State& st, int k, Irf_Line_Source& src) {
    auto& P = st.Pat;
    TSML_Resolution::Irf_Values v;
    // The record has to be loaded first: all of it is copied back after the read, and values the
    // block does not mention would otherwise be overwritten with the record's defaults.
    copy_values(v, P, k, true);
    const std::string why = TSML_Resolution::Read_Irf_Block(src, v);
    copy_values(v, P, k, false); // what was read before a refusal stays, as the reader stored it
    // The three shape values apply to the pattern as a whole and so go to every phase, as far as
    // the phase count and the array reach. This too happens before a refusal stops the run.
    if (v.Prof_Shapes_Given)
        for (int ph = 1; ph <= st.Ctl.NPHASE && ph <= st.PP.Prof_Par.extent(1); ++ph) {
            st.PP.Prof_Par(ph, Prof::Shape1, k) = v.Prof_Shapes[0];
            st.PP.Prof_Par(ph, Prof::X, k) = v.Prof_Shapes[1];
            st.PP.Prof_Par(ph, Prof::Y, k) = v.Prof_Shapes[2];
        }
    if (!why.empty()) fatal(st, why);
    const int job = P.Job(k);
    // Must follow the copy back, which would otherwise restore a Cthm given in the file; for these
    // job codes it is zero whatever the file says.
    if (job == 1 || job == -1 || job == 3 || job == -3) P.Cthm(k) = 0.0f;
}

bool Read_Irf_File(Engine_State& st, int k) { return Read_Irf_File(st, k, nullptr); }

// Returns false with the run error set when the pattern number is out of range or the file cannot
// be opened. A fault in the contents goes through fatal instead, which throws.
bool Read_Irf_File(Engine_State& st, int k, std::ostream* echo) {
    auto& P = st.Pat;
    // Tested before the first use of k as an index into the file names.
    if (k < 1 || k > st.Dims.NPATT || k > P.Irf_File.extent(1)) {
        st.Run.Run_Error_Text = "The external instrumental function can be given only for " +
                                Tessera::fmt_I(st.Dims.NPATT, 3) + " patterns!";
        st.Run.Run_Error_Flag = -1;
        return false;
    }
    const std::string name = P.Irf_File(k).trimmed();
    // The file stays open only from the block of the pattern before, which names the same file.
    const bool continued = P.Irf_File_Open && k > 1 && P.Irf_File(k - 1).trimmed() == name &&
                           Tessera::unit_connected(Resolution_Unit);
    // However the read ends, a file not handed on to the next pattern is closed.
    struct Closer {
        Pattern_Store& P;
        bool keep = false;
        ~Closer() {
            if (keep) return;
            Tessera::close_unit(Resolution_Unit);
            P.Irf_File_Open = false;
        }
    } closer{P};
    if (!continued) {
        // The unit may still hold another pattern's file, so it is released before the new one is
        // opened on it.
        Tessera::close_unit(Resolution_Unit);
        P.Irf_File_Open = false;
        if (name.empty() || Tessera::open_unit(Resolution_Unit, name, Tessera::Unit_Action::Read) != 0) {
            st.Run.Run_Error_Text = "Error opening Instrumental Resolution File: " + name;
            st.Run.Run_Error_Flag = -1;
            return false;
        }
    }
    Irf_Line_Source src;
    src.name = name;
    src.echo = echo;
    src.next = [](std::string& l) { return Tessera::read_record(Resolution_Unit, l) == 0; };
    // The title stands once at the head of the file. A continued file is already past it, placed
    // after the block of the pattern before.
    if (!continued) Read_Irf_Title(st, src);
    Read_Irf_Block(st, k, src);
    const int np = st.Ctl.Num_Patterns;
    // The file is handed on when the next pattern exists, uses a resolution file and names this
    // one. If patterns 1 and 2 share a file and 3 does not, it stays open after 1 and is closed
    // after 2.
    if (np > 1 && k < np && k + 1 <= P.Irf_File.extent(1) && P.Res(k + 1) != 0 &&
        P.Irf_File(k + 1).trimmed() == name) {
        // Both are needed: keep holds back the closing at the end of this call, and Irf_File_Open
        // tells the next call that it may read on.
        closer.keep = true;
        P.Irf_File_Open = true;
    }
    return true;
}

} // namespace refine
