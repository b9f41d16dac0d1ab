// Small helpers of the control-file tests: a file's whole text and the reader's failure as one text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "math/findfmt.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/limits.hpp"

namespace read_support {

// Fixed limits small enough for whole control files of a few patterns, phases and atoms; with
// small_dynamic also the dynamic limits, for tests that resize or walk the dynamic arrays.
inline refine::Refinement_Dims Corpus_Dims(bool small_dynamic = false) {
    refine::Refinement_Dims d;
    d.NPATT = 4;
    d.NPHT = 3;
    d.NATS = 20;
    d.MPAR = 200;
    d.NCONST = 10;
    d.N_EQ = 48;
    if (small_dynamic) {
        d.MaxPOINT = 40;
        d.MaxREFLX = 30;
        d.MaxPARAM = 20;
    }
    return d;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code and message lines FindFMT_Status holds.
inline std::string Status_Text() {
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    std::string m = "code " + std::to_string(f.Err_Code);
    for (int k = 0; k < f.Mess_Count; ++k) m += "\n" + f.Mess_Lines[k].trimmed();
    return m;
}

// The message lines FindFMT_Status holds, trimmed, one per line.
inline std::string Message_Lines() {
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    std::string s;
    for (int i = 0; i < f.Mess_Count; ++i) s += Tessera::trim(f.Mess_Lines[i].str()) + "\n";
    return s;
}

// The atom block of phase 1 read from a text named name, and written back.
inline bool Read_Phase1_Atoms(refine::Engine_State& st, const std::string& text, const std::string& name) {
    auto src = refine::Line_Source::From_Text(text, name);
    refine::Pcr_Reader r(st, src);
    return refine::Read_Atoms_Block(r, 1, st.Ph.Nat(1));
}
inline std::string Write_Phase1_Atoms(const refine::Engine_State& st) {
    refine::Pcr_Writer w(st);
    refine::Write_Atoms_Block(w, 1);
    return w.out;
}

} // namespace read_support
