// The .seq block of a run. Every record goes through the Fortran formatter; the parameter lines keep
// the width of the phase lines so that names and labels end in one column.
#include "refine/output/seq_summary_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"

namespace refine {

namespace {

constexpr Run_Stream Seq_Stream = Run_Streams{}.seq;

using Values = std::vector<Tessera::Format_Value>;

std::string record(std::string_view format, const Values& v) {
    auto r = Tessera::write_format(format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
    std::string s;
    for (std::size_t k = 0; k < r.records.size(); ++k) s += (k ? "\n" : "") + r.records[k];
    return s;
}

float at(const std::vector<float>& v, int ph) {
    return ph >= 1 && static_cast<std::size_t>(ph) <= v.size() ? v[static_cast<std::size_t>(ph - 1)] : 0.0f;
}

// One word, right-adjusted in 20 columns; a name that fills them gets one blank before it so that it
// never touches the number in front.
std::string name_field(std::string name, int i) {
    name = Tessera::trim_both(name);
    if (name.empty()) name = "Par_" + std::to_string(i);
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    if (name.size() >= 20) return " " + name;
    return std::string(20 - name.size(), ' ') + name;
}

// A value the file cannot carry as a number would split or spoil the plotting program's words.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

std::string phase_line(int ph, const char* label, float a, float b) {
    return record("(I6,A,2G18.8)", {ph, label, finite(a), finite(b)});
}

} // namespace

std::vector<std::string> Seq_Summary_Lines(const Engine_State& st, const Seq_Weight_Fractions& wf) {
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    std::vector<std::string> out;
    out.push_back("NEW_REFINEMENT       " + P.Dat_File(1).trimmed());
    out.push_back(record("(A,I5)", {"NUMPAR ", C.MAXS}));
    out.push_back(record("(A,I5)", {"N_PATT ", C.Num_Patterns}));
    out.push_back(record("(A,I5)", {"NPHASE ", C.NPHASE}));
    Values parval = {"PARVAL ", st.Run.Parval_Count};
    int pairs = 0;
    for (int p = 1; p <= C.Num_Patterns && p <= P.TSAMP.upper(1); ++p, ++pairs) {
        parval.emplace_back(finite(P.TSAMP(p)));
        parval.emplace_back(P.Run_Number(p));
    }
    out.push_back(record("(A,I5,2X," + std::to_string(std::max(pairs, 1)) + "(F10.4,I9))", parval));
    out.push_back(record("(A,G17.6)", {"GLOBAL_CHI_2 ", finite(st.Rec.Chi2_Global)}));
    const bool tables = st.PP.Final_RBragg.allocated() && st.PP.Cell_Volume.allocated();
    for (int ph = 1; ph <= C.NPHASE; ++ph) {
        float rb = 0, rf = 0, v = 0, sv = 0;
        if (tables && ph <= st.PP.Final_RBragg.upper(1)) {
            rb = st.PP.Final_RBragg(ph, 1);
            rf = st.PP.Final_Rf(ph, 1);
            v = st.PP.Cell_Volume(1, ph, 1);
            sv = std::sqrt(std::abs(st.PP.Cell_Volume(2, ph, 1)));
        }
        out.push_back(phase_line(ph, "         R_Bragg(%):", rb, rf));
        out.push_back(phase_line(ph, "   Unit_Cell_Volume:", v, sv));
        out.push_back(phase_line(ph, "    Weight_Fraction:", at(wf.value, ph), at(wf.sigma, ph)));
    }
    const auto& D = st.Dyn;
    for (int i = 1; i <= C.MAXS && D.VALX.allocated() && i <= D.VALX.upper(1); ++i) {
        // The value and its su as refined, however poorly determined: a plot of the series shows the error bar.
        const float v = D.VALX(i), s = D.SVALX(i);
        out.push_back(Tessera::fmt_I(i, 6) + name_field(D.NAMPAR(i).text, i) +
                      record("(2G18.8)", {finite(v), finite(s)}));
    }
    return out;
}

void Write_Seq_Summary_Block(const Engine_State& st, const Run_Stream& seq, const Seq_Weight_Fractions& wf) {
    for (const std::string& l : Seq_Summary_Lines(st, wf)) seq.write(l);
}

bool Append_Seq_Summary(Engine_State& st, const Seq_Weight_Fractions& wf) {
    int& rpa = st.Ctl.JCIL;
    if (rpa > -2) return false;
    const bool anew = rpa == -3 || rpa == -5;
    const std::string name = Job_Code(st.Pat).trimmed() + ".seq";
    Seq_Stream.close();
    if (Tessera::open_unit(Seq_Stream.unit(), name,
                           anew ? Tessera::Unit_Action::Write : Tessera::Unit_Action::Append) != 0)
        return false;
    if (anew) rpa = -2;
    Write_Seq_Summary_Block(st, Seq_Stream, wf);
    Seq_Stream.close();
    return true;
}

bool Append_Seq_Lines(const std::string& job_code, const std::vector<std::string>& lines) {
    const std::string name = Tessera::trim_both(job_code) + ".seq";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return false;
    Seq_Stream.close();
    if (Tessera::open_unit(Seq_Stream.unit(), name, Tessera::Unit_Action::Append) != 0) return false;
    for (const std::string& l : lines) Seq_Stream.write(l);
    Seq_Stream.close();
    return true;
}

} // namespace refine
