// The shared pieces of the result files: the text buffer, trimming, the CIF names and
// the occupancy text.
#include "refine/output/result_file_text.hpp"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "refine/state/messages.hpp"

namespace refine {

// Builds result-file text in memory and hands it to a file or an output unit. The Text_Buffer
// methods append to one string and return the buffer so that calls can be chained; the left forms
// strip the padding that the fixed-width formatter puts in front. The trimming functions return
// views into the caller's text, which must outlive them. Structure_Cif_Name and Occupancy_Text
// settle how file names and occupancies appear.
Text_Buffer& Text_Buffer::F(double v, int w, int d) {
    Tessera::append_F(text, v, w, d);
    return *this;
}

Text_Buffer& Text_Buffer::I(long long v, int w) {
    Tessera::append_I(text, v, w);
    return *this;
}

Text_Buffer& Text_Buffer::F_left(double v, int w, int d) {
    // The start of the new field is kept, so that the blanks erased are its own padding and not
    // text appended before: 1.5 with w = 12 and d = 5 leaves "1.50000".
    const std::size_t at = text.size();
    Tessera::append_F(text, v, w, d);
    const std::size_t first = text.find_first_not_of(' ', at);
    text.erase(at, (first == std::string::npos ? text.size() : first) - at);
    return *this;
}

Text_Buffer& Text_Buffer::I_left(long long v, int w) {
    const std::size_t at = text.size();
    Tessera::append_I(text, v, w);
    const std::size_t first = text.find_first_not_of(' ', at);
    text.erase(at, (first == std::string::npos ? text.size() : first) - at);
    return *this;
}

std::string_view Trim_Right(std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view Trim_Both(std::string_view s) {
    s = Trim_Right(s);
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

bool Write_Buffer_To_Unit(int unit, const std::string& text) {
    // An empty text counts as written and leaves the unit untouched. At most one final newline is
    // dropped, so a text ending in two still carries one.
    if (text.empty()) return true;
    std::string_view body(text);
    if (body.back() == '\n') body.remove_suffix(1);
    return Tessera::write_record(unit, body) == 0;
}

void Write_Text_File(Engine_State& st, const std::string& name, const std::string& text) {
    // Through a temporary put in place with the run's other results; a full disk named with its reason.
    if (std::string why; !Tessera::write_whole_file(name, text, why, false))
        Stop_Warning_Message(st.Msg, " => " + Tessera::output_error_message(name, why), 1);
}

std::string Structure_Cif_Name(const Engine_State& st, int p) {
    const int rpa = st.Ctl.JCIL;
    const bool data_code = st.Ctl.ICRYG == 0 && (rpa == -4 || rpa == -5) && p >= 1 && p <= st.Pat.Dat_File.extent(1) - 1;
    std::string name(Trim_Right(data_code ? st.Pat.Dat_File(p).view() : Job_Code(st.Pat).view()));
    // The patterns of one job would otherwise share a name: job "lab", pattern 2 of 3 gives
    // "lab_2.cif".
    if (st.Ctl.ICRYG == 0 && st.Ctl.Num_Patterns > 1) name += "_" + std::to_string(p);
    return name + ".cif";
}

std::string Occupancy_Text(float occ, float socc, float r) {
    std::string out;
    // A fixed full site within the digits of its control-file value is full.
    const double q = 0.5e-5 / (r > 0.0f && r <= 1.0f ? double(r) : 1.0);
    // q is half a unit in the fifth decimal, divided by r as the occupancy was. A control-file
    // value of 0.33333 at r = 1/3 gives 0.99999, off by 0.00001 and within q = 0.000015, so 1 is
    // written.
    const bool full = socc == 0.0f && std::isfinite(occ) && std::fabs(double(occ) - 1.0) <= q;
    TSML_Text_Tools::Append_Value_Sigma(out, full ? 1.0f : occ, socc);
    return out;
}

} // namespace refine
