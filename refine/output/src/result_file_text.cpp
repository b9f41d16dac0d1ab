// The shared pieces of the result files: Fortran F and I fields appended in place (the same digits as
// the suite's field writer, without its temporaries), trimming, the CIF names and v(s) texts.
#include "refine/output/result_file_text.hpp"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/number_scanning.hpp"
#include "math/units.hpp"
#include "refine/state/messages.hpp"

namespace refine {

void Append_F(std::string& out, double v, int w, int d) {
    if (!std::isfinite(v) || w <= 0 || w > 60 || d < 0 || d > 30) {
        out += Tessera::fmt_F(v, w, d);
        return;
    }
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(v));
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) {
        out += Tessera::fmt_F(v, w, d);
        return;
    }
    const char* digits = buf;
    int len = n;
    // No integer digits when the integer part is 0: the 0 is written only when there is room.
    const bool zero_int = buf[0] == '0' && (d == 0 ? n == 1 : buf[1] == '.');
    if (zero_int) {
        ++digits;
        --len;
    }
    const bool neg = std::signbit(v);
    int need = len + (neg ? 1 : 0) + (d == 0 ? 1 : 0);
    const bool zero_mandatory = zero_int && d == 0;
    if (need + (zero_mandatory ? 1 : 0) > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    const bool lead_zero = zero_int && w > need;
    if (lead_zero) ++need;
    out.append(static_cast<std::size_t>(w - need), ' ');
    if (neg) out.push_back('-');
    if (lead_zero) out.push_back('0');
    out.append(digits, static_cast<std::size_t>(len));
    if (d == 0) out.push_back('.');
}

void Append_I(std::string& out, long long v, int w) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%lld", v);
    if (n > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    out.append(static_cast<std::size_t>(w - n), ' ');
    out.append(buf, static_cast<std::size_t>(n));
}

Text_Buffer& Text_Buffer::F(double v, int w, int d) {
    Append_F(text, v, w, d);
    return *this;
}

Text_Buffer& Text_Buffer::I(long long v, int w) {
    Append_I(text, v, w);
    return *this;
}

Text_Buffer& Text_Buffer::F_left(double v, int w, int d) {
    const std::size_t at = text.size();
    Append_F(text, v, w, d);
    const std::size_t first = text.find_first_not_of(' ', at);
    text.erase(at, (first == std::string::npos ? text.size() : first) - at);
    return *this;
}

Text_Buffer& Text_Buffer::I_left(long long v, int w) {
    const std::size_t at = text.size();
    Append_I(text, v, w);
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
    if (st.Ctl.ICRYG == 0 && st.Ctl.Num_Patterns > 1) name += "_" + std::to_string(p);
    return name + ".cif";
}

// The v(s) text in place for the common case: the value in F form with as many decimals as the
// uncertainty needs, the uncertainty in units of the last decimal. Its field width depends on the
// length of the value's list-directed form, which for a float in [0.1, 1e9) is fixed with nine
// significant digits. Anything else (no uncertainty, zero, huge or tiny values, a field of
// asterisks) goes through the library routine.
bool fast_value_sigma(std::string& out, float value, float sigma) {
    float s = std::fabs(sigma);
    const float av = std::fabs(value);
    if (!(s >= 1.0e-7f) || !std::isfinite(s) || s >= 1.0e18f || !std::isfinite(value) || !(av >= 0.1f) || !(av < 1.0e9f))
        return false;
    int n = 0;
    while (s < 2.0f) {
        s *= 10.0f;
        ++n;
    }
    const long long digits = std::llround(static_cast<double>(s));
    const int i = (std::signbit(value) ? 1 : 0) + (av >= 1.0f ? 10 : 11);
    const int w = i - n < 6 ? n + 6 : i;
    const std::size_t at = out.size();
    Append_F(out, value, w, n);
    const std::size_t first = out.find_first_not_of(' ', at);
    if (first == std::string::npos || out.find('*', at) != std::string::npos) {
        out.resize(at);
        return false;
    }
    out.erase(at, first - at);
    if (out.back() == '.') out.pop_back();
    char buf[32];
    const int nd = std::snprintf(buf, sizeof buf, "%lld", digits);
    const int L = static_cast<int>(out.size() - at) + 1;
    if (nd > 30 - L - 1) {
        out.resize(at);
        return false;
    }
    out.push_back('(');
    out.append(buf, static_cast<std::size_t>(nd));
    out.push_back(')');
    return true;
}

void Append_Value_Sigma(std::string& out, float value, float sigma, std::string& work) {
    if (fast_value_sigma(out, value, sigma)) return;
    if (work.size() != 30) work.assign(30, ' ');
    TSML_Text_Tools::Value_Sigma_Text(value, sigma, work);
    out.append(Trim_Both(work));
}

std::string Occupancy_Text(float occ, float socc, float r) {
    std::string out, work;
    // A fixed full site within the digits of its control-file value is full.
    const double q = 0.5e-5 / (r > 0.0f && r <= 1.0f ? double(r) : 1.0);
    const bool full = socc == 0.0f && std::isfinite(occ) && std::fabs(double(occ) - 1.0) <= q;
    Append_Value_Sigma(out, full ? 1.0f : occ, socc, work);
    return out;
}

} // namespace refine
