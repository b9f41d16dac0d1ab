// The value(su) digit rule and its layouts.
#include "math/value_sigma.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"

namespace TSML_Text_Tools {

namespace {

bool usable(float s) { return s >= 1.0e-7f && std::isfinite(s) && s < 1.0e18f; }

// The decimals n and the su in units of the n-th decimal, scaled in single precision as every v(s)
// text of the suite has been (so the digits of a su such as 0.00015 stay what they were).
int scaled_sigma(float sigma, float units, long long& digits) {
    float s = std::fabs(sigma);
    int n = 0;
    while (s < units) {
        s *= 10.0f;
        ++n;
    }
    digits = std::llround(static_cast<double>(s));
    return n;
}

// The value with n decimals as the v(s) text writes it: an F field as wide as the value's list-directed
// form (at least n + 6), without its leading blanks and without a point that ends it.
void append_value(std::string& out, float value, int n) {
    const float av = std::fabs(value);
    int i = 0;
    // A float in [0.1, 1e9) has nine significant digits in list-directed form: no temporary for it.
    if (std::isfinite(value) && av >= 0.1f && av < 1.0e9f)
        i = (std::signbit(value) ? 1 : 0) + (av >= 1.0f ? 10 : 11);
    else
        i = Tessera::len_trim(Tessera::adjustl(Tessera::list_directed(value)));
    const int w = i - n < 6 ? n + 6 : i;
    const std::size_t at = out.size();
    Tessera::append_F(out, value, w, n);
    const std::size_t first = out.find_first_not_of(' ', at);
    out.erase(at, (first == std::string::npos ? out.size() : first) - at);
    if (out.size() > at && out.back() == '.') out.pop_back();
}

// Fw.d, or a field as wide as the number needs with one blank before it where w cannot hold it: a fixed
// column never shows asterisks in place of a value or a su.
void append_F_held(std::string& out, float v, int w, int d) {
    const std::size_t at = out.size();
    Tessera::append_F(out, v, w, d);
    if (out.find('*', at) == std::string::npos) return;
    out.resize(at);
    out += ' ';
    Tessera::append_F(out, v, 0, d);
}

void pad_left(std::string& out, std::size_t at, int width) {
    const std::size_t n = out.size() - at;
    if (width > 0 && n < static_cast<std::size_t>(width)) out.insert(at, static_cast<std::size_t>(width) - n, ' ');
}

} // namespace

int Su_Decimals(float sigma, float units) {
    double s = std::fabs(double(sigma));
    if (!(s > 0.0) || !std::isfinite(s)) return 0;
    // A sigma within single precision's rounding of the units counts as them (sqrt(1e-8f) is 1e-4).
    const double least = double(units) * (1.0 - 1.0e-6);
    int n = 0;
    while (s < least && n < 30) {
        s *= 10.0;
        ++n;
    }
    return n;
}

int Sigma_Decimals(float sigma, float su_units) {
    if (!usable(std::fabs(sigma))) return 0;
    long long digits = 0;
    return scaled_sigma(sigma, su_units, digits);
}

int Layout_Decimals(float value, float sigma, const Su_Layout& layout) {
    const float s = std::fabs(sigma);
    if (layout.kind != Su_Layout::Kind::Columns) return usable(s) ? Sigma_Decimals(s, layout.su_units) : layout.decimals;
    int d = layout.decimals;
    if (usable(s) && std::llround(double(s) * std::pow(10.0, d)) == 0) d = std::max(d, Sigma_Decimals(s, layout.su_units));
    return d;
}

void Append_Value_Sigma(std::string& out, float value, float sigma, const Su_Layout& layout) {
    const float s = std::fabs(sigma);
    const std::size_t at = out.size();
    switch (layout.kind) {
    case Su_Layout::Kind::Columns: {
        const int d = Layout_Decimals(value, sigma, layout), more = d - layout.decimals;
        append_F_held(out, value, layout.width + more, d);
        if (layout.su_in_parentheses) out += '(';
        append_F_held(out, sigma, layout.su_width + more, d);
        if (layout.su_in_parentheses) out += ')';
        return;
    }
    case Su_Layout::Kind::Field:
        if (!usable(s)) {
            append_F_held(out, value, layout.width, layout.decimals);
            out += '(';
            out += Tessera::fmt_I(0, layout.su_width);
            out += ')';
            return;
        }
        break;
    case Su_Layout::Kind::Text:
        if (!usable(s)) {
            out += Tessera::trim_view(Tessera::adjustl(Real_Width_Text(value, 8)));
            return;
        }
        break;
    }
    long long digits = 0;
    int n = scaled_sigma(s, layout.su_units, digits);
    // Two digits that round up to a third (99.7 units) are 10 of the decimal before.
    if (digits >= 100 && n > 0) {
        --n;
        digits = std::llround(double(digits) / 10.0);
    }
    append_value(out, value, n);
    // A field keeps its columns while a decimal less still shows the su (0.0125(1), not 0.01250(12)).
    while (layout.kind == Su_Layout::Kind::Field && n > 0 && out.size() - at > std::size_t(std::max(layout.width, 0)) &&
           std::llround(double(s) * std::pow(10.0, n - 1)) >= 1) {
        --n;
        digits = std::llround(double(s) * std::pow(10.0, n));
        out.resize(at);
        append_value(out, value, n);
    }
    char buf[32];
    const int nd = std::snprintf(buf, sizeof buf, "%lld", digits);
    if (layout.kind == Su_Layout::Kind::Field) {
        pad_left(out, at, layout.width);
        out += '(';
        if (nd < layout.su_width) out.append(static_cast<std::size_t>(layout.su_width - nd), ' ');
    } else {
        out += '(';
    }
    out.append(buf, static_cast<std::size_t>(nd));
    out += ')';
}

std::string Value_Sigma(float value, float sigma, const Su_Layout& layout) {
    std::string out;
    Append_Value_Sigma(out, value, sigma, layout);
    return out;
}

void Value_Sigma_Text(float value, float sigma, std::string& text, const Su_Layout& layout) {
    const std::size_t N = text.size();
    auto with_blank = [](std::string t) {
        if (t.empty() || t[0] != '-') t.insert(0, 1, ' ');
        return t;
    };
    std::string t = with_blank(Value_Sigma(value, sigma, layout));
    // Too long for the text: fewer decimals, value and su rounded to them (the su at least one unit of
    // the last), else the value alone; never digits cut off a number.
    const float s = std::fabs(sigma);
    if (t.size() > N && usable(s) && layout.kind == Su_Layout::Kind::Text) {
        for (int n = Layout_Decimals(value, sigma, layout) - 1; n >= 0 && t.size() > N; --n) {
            std::string u;
            append_value(u, value, n);
            u += '(' + std::to_string(std::max(1LL, std::llround(double(s) * std::pow(10.0, n)))) + ')';
            t = with_blank(u);
        }
        // No room for a su at all: the value alone, rounded to the su's place.
        if (t.size() > N) {
            std::string u;
            append_value(u, value, 0);
            t = with_blank(u);
        }
    }
    t.resize(N, ' ');
    text = t;
}

} // namespace TSML_Text_Tools
