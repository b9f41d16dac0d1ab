// Small helpers of the control-file tests: a file's whole text and the reader's failure as one text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "math/findfmt.hpp"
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

} // namespace read_support
