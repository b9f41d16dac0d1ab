// Line building for the phase reports of the set-up: the listing and summary units, fixed-column
// fields through the library's formatter, and the text placed at a column as a Tn edit places it.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/tolerance.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "report_lines.hpp"

namespace refine::phase_report {

// The head-of-listing reports' writers under the names of the listing (7) and summary (8) units.
inline constexpr auto& out7 = report::listing;
inline constexpr auto& out8 = report::summary;
using report::both;

inline std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
inline std::string F(float v, int w, int d) { return Tessera::fmt_F(v, w, d); }
inline std::string E(float v, int w, int d) { return Tessera::fmt_E(v, w, d); }
inline std::string X(int n) { return std::string(std::size_t(n > 0 ? n : 0), ' '); }

// The text written from column c (1-based) on: blanks fill up to it, characters already there are
// overwritten, as gfortran's Tc edit does.
inline void at_column(std::string& line, int c, std::string_view text) {
    const std::size_t at = std::size_t(c - 1);
    if (line.size() < at) line.resize(at, ' ');
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
}

inline int iabs(int v) { return std::abs(v); }

// Atoms of the phases before p: atom j of phase p is atom offset + j.
template <class State> int atom_offset(const State& st, int p) {
    int o = 0;
    for (int q = 1; q < p; ++q) o += st.Ph.Nat(q);
    return o;
}

// The library tolerance of the site tests of the atom report and the cell content (0.001), given back
// however the report ends: a stop unwinds through it.
struct Site_Tolerance {
    float saved = TSML_Maths::Global_Tolerance;
    Site_Tolerance() { TSML_Maths::Set_Tolerance(0.001f); }
    ~Site_Tolerance() { TSML_Maths::Set_Tolerance(saved); }
    Site_Tolerance(const Site_Tolerance&) = delete;
    Site_Tolerance& operator=(const Site_Tolerance&) = delete;
};

} // namespace refine::phase_report
