// Shared pieces of the pattern-file writers (see pattern_text.hpp).
#include "pattern_text.hpp"

#include <cmath>
#include <fstream>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/random_discrete.hpp"
#include "math/units.hpp"
#include "refine/state/messages.hpp"

namespace refine::pattern_text {

// The pattern number is added only when there are several, so a single pattern keeps the plain job
// code.
std::string pattern_stem(const Engine_State& st, int p) {
    std::string s = Rtrim_Text(Job_Code(st.Pat).text);
    if (st.Ctl.Num_Patterns > 1) s += "_" + std::to_string(p);
    return s;
}

// Two single digits are joined, so 1 and 2 give _12. Larger numbers need the second underscore: 1
// and 12 give _1_12, while 11 and 2 give _11_2, where joined digits would both read 112.
std::string anomalous_stem(const Engine_State& st, int n, int r) {
    const std::string code = Rtrim_Text(Job_Code(st.Pat).text);
    if (n >= 1 && n <= 9 && r >= 1 && r <= 9 && st.Ctl.Num_Patterns <= 11)
        return code + "_" + std::to_string(n) + std::to_string(r);
    return code + "_" + std::to_string(n) + "_" + std::to_string(r);
}

std::vector<std::string> rows(const std::vector<std::string>& fields, int per_line, std::string_view sep) {
    std::vector<std::string> out;
    std::string line;
    int k = 0;
    for (const auto& f : fields) {
        if (k > 0) line += sep;
        line += f;
        if (++k == per_line) {
            out.push_back(std::move(line));
            line.clear();
            k = 0;
        }
    }
    // Writes the unfinished last row, so 10 fields by 8 give rows of 8 and 2, while 16 give two
    // rows and no empty third. An empty list still yields one empty line.
    if (k > 0 || out.empty()) out.push_back(std::move(line));
    return out;
}

std::string wide_I(long long v, int w) {
    std::string s = Tessera::fmt_I(v, w);
    if (s.find('*') != std::string::npos) s = " " + Tessera::fmt_I(v, 0);
    return s;
}

int poisson_count(float mean) {
    // The negated test sends NaN to 0 together with zero and negative means.
    if (!(mean > 0.0f)) return 0;
    int out = 0;
    if (mean > 1000.0f) {
        TSML_Random::random_Poisson_Normal_Approx(mean, 2, 0, out);
        return out;
    }
    // A sum of independent Poisson draws is again Poisson with the summed mean, so the mean is
    // split into parts of at most about 25: 60 gives three draws of mean 20.
    const int chunks = static_cast<int>(std::ceil(mean / 25.0f));
    const float part = mean / float(chunks);
    int total = 0;
    for (int k = 0; k < chunks; ++k) {
        TSML_Random::random_Poisson_Product(part, out);
        total += out;
    }
    return total;
}

// Joins the lines before writing, so the file is handed over in one call; a failure is reported
// through Stop_Warning_Message with the reason.
void write_file(const Engine_State& st, const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text.append(l).push_back('\n');
    if (std::string why; !Tessera::write_whole_file(name, text, why, false))
        Stop_Warning_Message(st.Msg, " => " + Tessera::output_error_message(name, why), 1);
}

void write_unit(int unit, const std::vector<std::string>& lines) {
    for (const auto& l : lines) Tessera::write_record(unit, l);
}

} // namespace refine::pattern_text
