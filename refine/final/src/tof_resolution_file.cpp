// The time-of-flight resolution look-up table of a run whose time-of-flight patterns have no
// resolution file: per bank the widths and exponentials the refinement reached, reflection by
// reflection, in the resolution-file format; the reader takes the table as it stands
// (the word NPOINTS for its count, the count on the closing line).
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The block being written: its unit, rows and the d-spacing of its last row.
struct Tof_Block {
    int unit = 0, pattern = 0, rows = 0;
    float last_d = 0.0f;
};
Tof_Block& block() {
    static Tof_Block b;
    return b;
}

void put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& r : Tessera::write_format(format, std::span<const Tessera::Format_Value>(values.begin(), values.size())).records)
        Tessera::write_record(unit, r);
}

} // namespace

void Write_Tof_Table_Head(Engine_State&, int unit) {
    Tessera::write_record(unit, "  Instrumental Resolution Parameters for TOF (numerical look-up table)");
    Tessera::write_record(unit, "! To be used with function NPROF=9 in Corvalin (Res=5)");
    block() = Tof_Block{unit, 0, 0, 0.0f};
}

void Write_Tof_Table_Bank(Engine_State& st, int unit, int p) {
    const auto& P = st.Pat;
    put(unit, "(A,I2)", {"! ----------------------------------------------------  Bank", p});
    Tessera::write_record(unit, "!  Type of profile function: back-to-back expon * pseudo-Voigt");
    Tessera::write_record(unit, "NPROF   9");
    Tessera::write_record(unit, "!       Tof-min(us)       step      Tof-max(us)");
    put(unit, "(A,3F14.5)", {"TOFRG", P.THMIN(p), P.STEP(p), P.THMAX(p)});
    Tessera::write_record(unit, "!             Zero        Dtt1              Dtt2");
    put(unit, "(A,3F14.5)",
        {"ZD2TOF", Pattern_Zero(P, p), P.Glb_Par(Glb::Dtt1, p) + P.Dtt1_i(p),
         P.Glb_Par(Glb::Dtt2, p) + P.Dtt2_i(p)});
    Tessera::write_record(unit, "!     TOF-TWOTH of the bank");
    put(unit, "(A,F12.3)", {"TWOTH", P.Bank_2Theta(p)});
    put(unit, "(A,I2)",
        {"!  d-spacing       Sigma^2         Gamma         Alpha          Beta        Shift    for pattern #", p});
    Tessera::write_record(unit,
                          "LIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below");
    block() = Tof_Block{unit, p, 0, 0.0f};
}

void Write_Tof_Table_Row(Engine_State& st, int ph, int p, int k, float pos) {
    Tof_Block& b = block();
    if (p < 1 || p > st.Ctl.Num_Patterns || st.Pat.Tof_Table_Flag(p) == L_False || b.pattern != p || b.unit == 0) return;
    const auto& D = st.Dyn;
    const float d = D.REFS(k, Refs::Sin2_Or_D, p);
    if (!(d - b.last_d > 0.001f)) return;
    float shift = 0.0f;
    if (st.PP.Npr(ph, p) == 10) shift = pos - (st.Pat.Glb_Par(Glb::Dtt1, p) + st.Pat.Dtt1_i(p)) * d;
    if (D.SPEC_REF(k, p) != 0) {
        const int slot = D.ICOD(k, p) + 3;
        if (slot >= 1 && slot <= st.PP.Prof_Par.upper(2)) shift += st.PP.Prof_Par(ph, slot, p);
    }
    put(b.unit, "(F12.5,5F14.5)",
        {d, D.HALFG(k, p), D.HALFL(k, p), D.REFS(k, Refs::Tof_Alpha, p), D.REFS(k, Refs::Tof_Beta, p),
         shift});
    b.last_d = d;
    ++b.rows;
}

void Write_Tof_Table_End(Engine_State&, int unit, int p) {
    const int rows = block().pattern == p ? block().rows : 0;
    put(unit, "(A,I6,A)", {"NPOINTS", rows, "   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET"});
    Tessera::write_record(unit, "END");
    block().pattern = 0;
}

} // namespace refine
