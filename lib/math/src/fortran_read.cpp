// Formatted and list-directed reading with gfortran's input rules: the formatted reader walks a parsed
// FORMAT text over the records, the list-directed reader splits items at blanks, commas, semicolons and
// a slash. Numbers are converted by strtof/strtod on a normalised text, so REAL(4) targets round once; a
// list item's real goes through the number-word rule of the text tools first.
#include "math/fortran_read.hpp"

#include <cmath>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"

namespace Tessera {

namespace {

using fortran_edit::Format_Item;

constexpr int read_error = 5010;   // gfortran's IOSTAT for a value that is not of its type
constexpr int format_error = 5006; // and for a format it cannot interpret
constexpr int overflow_error = 5011; // an integer field too large for its target
constexpr int end_of_file = -1;

// ASCII only: the letters looked for are ASCII, and no locale may turn 'i' into another letter.
char up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "inf", "infinity", "nan", "nan(...)" with an optional sign; the text is already stripped of blanks.
std::optional<double> inf_nan_text(const std::string& t) {
    const std::size_t lead = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (lead >= t.size() || (up(t[lead]) != 'I' && up(t[lead]) != 'N')) return std::nullopt; // most fields
    std::string u;
    for (char c : t) u += up(c);
    bool neg = false;
    std::size_t p = 0;
    if (p < u.size() && (u[p] == '+' || u[p] == '-')) neg = u[p++] == '-';
    std::string body = u.substr(p);
    if (body == "INF" || body == "INFINITY")
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (body == "NAN" || (body.size() > 4 && body.rfind("NAN(", 0) == 0 && body.back() == ')'))
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// The value of a whole text in from_chars's syntax, rounded once as strtof/strtod round; false where it
// refuses (out of range: strtof/strtod then give the infinity or the tiny value).
bool whole_number_text(std::string_view t, bool single, double& out) {
    const char* first = t.data();
    const char* last = first + t.size();
    if (single) {
        float v = 0;
        auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = static_cast<double>(v);
        return true;
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = v;
    return true;
}

// A real number text: [sign] digits [. digits] [exponent], the exponent a letter E, D or Q with an optional
// sign and digits, or a sign and digits. implied_d places the point when there is none, scale is the kP in
// force (used only without an exponent). Returns false for bad syntax; empty_ok: no mantissa digits reads 0.
bool real_text(const std::string& t, int implied_d, int scale, bool empty_ok, bool single, double& out) {
    if (auto v = inf_nan_text(t)) {
        out = single ? static_cast<double>(static_cast<float>(*v)) : *v;
        return true;
    }
    std::size_t p = 0, n = t.size();
    bool neg = false;
    if (p < n && (t[p] == '+' || t[p] == '-')) neg = t[p++] == '-';
    const std::size_t ip_at = p;
    while (p < n && is_digit(t[p])) ++p;
    const std::size_t ip_len = p - ip_at;
    std::size_t fp_at = p, fp_len = 0;
    bool point = false;
    if (p < n && t[p] == '.') {
        point = true;
        fp_at = ++p;
        while (p < n && is_digit(t[p])) ++p;
        fp_len = p - fp_at;
    }
    bool has_exp = false;
    long long ex = 0;
    if (p < n) {
        char c = up(t[p]);
        if (c == 'E' || c == 'D' || c == 'Q') {
            ++p;
        } else if (c != '+' && c != '-') {
            return false;
        }
        bool eneg = false;
        if (p < n && (t[p] == '+' || t[p] == '-')) eneg = t[p++] == '-';
        if (p >= n || !is_digit(t[p])) return false;
        while (p < n && is_digit(t[p])) {
            if (ex < 1000000) ex = ex * 10 + (t[p] - '0');
            ++p;
        }
        if (p != n) return false;
        if (empty_ok && ex > 9999) return false; // gfortran's limit for an exponent in a formatted field
        if (eneg) ex = -ex;
        has_exp = true;
    }
    if (ip_len == 0 && fp_len == 0) {
        if (!empty_ok) return false;
        out = neg ? -0.0 : 0.0;
        return true;
    }
    long long shift = ex;
    if (!point) shift -= implied_d;
    if (!has_exp) shift -= scale;
    // The usual field ("-12.345") is already a number text with the value meant.
    if (shift == 0 && !has_exp && ip_len > 0 && t[0] != '+' && whole_number_text(t, single, out)) return true;
    std::string num; // short enough for the string's own buffer in the usual field
    if (neg) num += '-';
    if (ip_len == 0) num += '0';
    else num.append(t, ip_at, ip_len);
    num += '.';
    num.append(t, fp_at, fp_len);
    num += 'e';
    char digits[24];
    num.append(digits, std::to_chars(digits, digits + sizeof digits, shift).ptr);
    errno = 0;
    if (whole_number_text(num, single, out)) return true;
    if (single)
        out = static_cast<double>(std::strtof(num.c_str(), nullptr));
    else
        out = std::strtod(num.c_str(), nullptr);
    return true;
}

// An integer text: [sign] digits, within the target's range.
bool integer_text(const std::string& t, long long lo, long long hi, long long& out, bool& overflow) {
    std::size_t p = 0, n = t.size();
    bool neg = false;
    overflow = false;
    if (p < n && (t[p] == '+' || t[p] == '-')) neg = t[p++] == '-';
    if (p >= n) return false;
    unsigned long long v = 0;
    for (; p < n; ++p) {
        if (!is_digit(t[p])) return false;
        if (v > 1000000000000000000ULL) overflow = true;
        else v = v * 10 + static_cast<unsigned long long>(t[p] - '0');
    }
    unsigned long long limit = neg ? static_cast<unsigned long long>(-(lo + 1)) + 1 : static_cast<unsigned long long>(hi);
    if (overflow || v > limit) {
        overflow = true;
        return false;
    }
    out = neg ? static_cast<long long>(0ULL - v) : static_cast<long long>(v);
    return true;
}

// A logical text: optional '.', then T or F; what follows is ignored.
bool logical_text(const std::string& t, bool& out) {
    std::size_t p = 0;
    if (p < t.size() && t[p] == '.') ++p;
    if (p >= t.size()) return false;
    char c = up(t[p]);
    if (c != 'T' && c != 'F') return false;
    out = c == 'T';
    return true;
}

// Store a text into a text target: a target with a length keeps it (Fortran assignment), an empty one
// takes the text as it is.
void store_text(std::string& dst, const std::string& src) {
    if (dst.empty()) {
        dst = src;
        return;
    }
    std::size_t len = dst.size();
    dst = src.substr(0, std::min(len, src.size()));
    dst.resize(len, ' ');
}

bool is_text(const Read_Target& t) { return std::holds_alternative<std::string*>(t); }

// A real item of a list read: by the number-word rule of every reader of users' numbers (E, e, D or d
// exponents with their digits), a value beyond the target's range the infinity of its sign as gfortran
// reads it, for the caller's test of finiteness; Fortran's own spellings besides (the infinities, NaN, an
// exponent of a sign alone, 1.5-2, or of Q) by the Fortran rule.
bool list_real(const Read_Target& target, const std::string& t, std::string& msg) {
    using TSML_Text_Tools::Number_Word;
    const bool negative = !t.empty() && t[0] == '-';
    if (auto pf = std::get_if<float*>(&target)) {
        float v = 0.0f;
        const Number_Word r = TSML_Text_Tools::Read_Number_Word(t, v);
        if (r != Number_Word::not_a_number) {
            const float inf = std::numeric_limits<float>::infinity();
            **pf = r == Number_Word::number ? v : negative ? -inf : inf;
            return true;
        }
    } else if (auto pd = std::get_if<double*>(&target)) {
        double v = 0.0;
        const Number_Word r = TSML_Text_Tools::Read_Number_Word(t, v);
        if (r != Number_Word::not_a_number) {
            const double inf = std::numeric_limits<double>::infinity();
            **pd = r == Number_Word::number ? v : negative ? -inf : inf;
            return true;
        }
    }
    double v = 0.0;
    const bool single = std::holds_alternative<float*>(target);
    if (!real_text(t, 0, 0, false, single, v)) {
        msg = "bad real number";
        return false;
    }
    if (single) **std::get_if<float*>(&target) = static_cast<float>(v);
    else **std::get_if<double*>(&target) = v;
    return true;
}

constexpr const char* Not_Finite = "not a finite number";
constexpr const char* Beyond_Single = "beyond the range of a real number (about 3.4E38)";
constexpr const char* Beyond_Double = "beyond the range of a double precision number";
const char* beyond_range(bool single) { return single ? Beyond_Single : Beyond_Double; }

// Why a real was refused names a value that is not finite (Read_Status::not_finite).
bool not_finite_reason(const std::string& msg) {
    return msg == Not_Finite || msg == Beyond_Single || msg == Beyond_Double;
}

// A real word by the one number-word rule of every reader of users' numbers: its nearest value of the
// target's kind, or false with why (no number, or beyond the kind's range).
bool word_value(const std::string& t, bool single, double& out, std::string& msg) {
    using TSML_Text_Tools::Number_Word;
    Number_Word r = Number_Word::not_a_number;
    if (single) {
        float v = 0.0f;
        r = TSML_Text_Tools::Read_Number_Word(t, v);
        out = v;
    } else {
        r = TSML_Text_Tools::Read_Number_Word(t, out);
    }
    if (r == Number_Word::number) return true;
    msg = r == Number_Word::not_a_number ? (non_finite_word(t) ? Not_Finite : "bad real number") : beyond_range(single);
    return false;
}

// A real target of a read that takes finite numbers only: the word by the rule above; in a formatted
// field without a point, or without an exponent under kP, the implied decimals and the scale then move
// the point (the value rounded once again from the digits, never from the first value).
bool store_finite_real(const Read_Target& target, const std::string& t, int implied_d, int scale, bool formatted,
                       std::string& msg) {
    const bool single = std::holds_alternative<float*>(target);
    double v = 0.0;
    const bool lone_point = formatted && (t == "." || t == "+." || t == "-."); // a field read as 0 by gfortran
    if (lone_point) v = t[0] == '-' ? -0.0 : 0.0;
    else if (!word_value(t, single, v, msg)) return false;
    const bool shifted = formatted && !lone_point && ((implied_d != 0 && t.find('.') == std::string::npos) ||
                                       (scale != 0 && t.find_first_of("EeDd") == std::string::npos));
    if (shifted && (!real_text(t, implied_d, scale, true, single, v) || !std::isfinite(v))) {
        msg = beyond_range(single);
        return false;
    }
    if (single) **std::get_if<float*>(&target) = static_cast<float>(v);
    else **std::get_if<double*>(&target) = v;
    return true;
}

// Store a non-text value given as text into a target; false with a message for a bad value.
bool store_number(const Read_Target& target, const std::string& t, int implied_d, int scale, bool formatted,
                  Reals reals, std::string& msg) {
    if (auto pi = std::get_if<int*>(&target)) {
        long long v = 0;
        bool ovf = false;
        if (!integer_text(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, ovf)) {
            msg = ovf ? "integer overflow" : "bad integer";
            return false;
        }
        **pi = static_cast<int>(v);
        return true;
    }
    if (auto pl = std::get_if<long long*>(&target)) {
        long long v = 0;
        bool ovf = false;
        if (!integer_text(t, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), v, ovf)) {
            msg = ovf ? "integer overflow" : "bad integer";
            return false;
        }
        **pl = v;
        return true;
    }
    const bool real = std::holds_alternative<float*>(target) || std::holds_alternative<double*>(target);
    if (real && reals == Reals::finite) return store_finite_real(target, t, implied_d, scale, formatted, msg);
    if (!formatted && real) return list_real(target, t, msg);
    if (auto pf = std::get_if<float*>(&target)) {
        double v = 0;
        if (!real_text(t, implied_d, scale, formatted, true, v)) {
            msg = "bad real number";
            return false;
        }
        **pf = static_cast<float>(v);
        return true;
    }
    if (auto pd = std::get_if<double*>(&target)) {
        double v = 0;
        if (!real_text(t, implied_d, scale, formatted, false, v)) {
            msg = "bad real number";
            return false;
        }
        **pd = v;
        return true;
    }
    if (auto pb = std::get_if<bool*>(&target)) {
        bool v = false;
        if (!logical_text(t, v)) {
            msg = "bad logical value";
            return false;
        }
        **pb = v;
        return true;
    }
    msg = "bad value";
    return false;
}

std::string item_text(const std::string& what, std::size_t index, int record) {
    return what + " for item " + std::to_string(index + 1) + " in record " + std::to_string(record + 1);
}

} // namespace

namespace {

// The number text of a numeric field: BN drops its blanks, BZ makes zeros of those after the first
// non-blank; an all-blank field, and a lone sign in a real field, read as 0.
void numeric_text(std::string_view f, bool blank_zero, bool real, std::string& t) {
    t.clear();
    bool seen = false;
    for (char c : f) {
        if (c == ' ') {
            if (blank_zero && seen) t += '0';
            continue;
        }
        seen = true;
        t += c;
    }
    if (t.empty() || (real && (t == "+" || t == "-"))) t.assign(1, '0');
}

Read_Status read_parsed(std::span<const std::string> records, const fortran_edit::Parsed_Format& pf,
                        std::span<const Read_Target> targets, Reals reals) {
    Read_Status st;
    if (!pf.ok) {
        st.iostat = format_error;
        st.message = pf.message;
        return st;
    }
    std::size_t rec = 0;
    std::size_t pos = 0;
    int scale = 0;
    bool blank_zero = false;
    bool at_end = records.empty();
    if (at_end) {
        st.iostat = end_of_file;
        st.message = "end of file";
        return st;
    }
    // The field and its numeric text are built in buffers kept over the items of the read.
    std::string field_buf, numeric_buf;
    auto field = [&](int w) -> std::string& {
        const std::string& r = records[rec];
        const std::size_t wu = static_cast<std::size_t>(w);
        field_buf.clear();
        if (pos < r.size()) field_buf.append(r, pos, std::min(wu, r.size() - pos));
        field_buf.resize(wu, ' ');
        pos += wu;
        return field_buf;
    };
    fortran_edit::Format_Events ev;
    ev.data = [&](const Format_Item& it, std::size_t index) {
        const Read_Target& target = targets[index];
        bool text = is_text(target);
        bool logical = std::holds_alternative<bool*>(target);
        bool integer = std::holds_alternative<int*>(target) || std::holds_alternative<long long*>(target);
        char code = it.code;
        if (code == 'G') code = text ? 'A' : (logical ? 'L' : (integer ? 'I' : 'F'));
        bool ok_kind = (code == 'A' && text) || (code == 'L' && logical) || (code == 'I' && integer) ||
                       ((code == 'F' || code == 'E' || code == 'D' || code == 'S') && !text && !logical && !integer);
        if (!ok_kind) {
            st.iostat = read_error;
            st.message = item_text("edit descriptor does not suit the target", index, static_cast<int>(rec));
            return false;
        }
        if (code == 'A') {
            std::string& dst = *std::get<std::string*>(target);
            int w = it.w;
            if (w < 0) {
                if (!dst.empty()) w = static_cast<int>(dst.size());
                else w = pos < records[rec].size() ? static_cast<int>(records[rec].size() - pos) : 0;
            }
            std::string f = field(w);
            if (!dst.empty() && static_cast<std::size_t>(w) > dst.size())
                f = f.substr(f.size() - dst.size());
            store_text(dst, f);
            return true;
        }
        if (it.w == 0) {
            st.iostat = read_error;
            st.message = item_text("zero width on input", index, static_cast<int>(rec));
            return false;
        }
        const std::string& f = field(it.w < 0 ? 1 : it.w);
        if (code == 'L') {
            bool v = false;
            std::string lt = f.substr(std::min(f.find_first_not_of(' '), f.size()));
            if (!logical_text(lt, v)) {
                st.iostat = read_error;
                st.message = item_text("bad logical value", index, static_cast<int>(rec));
                return false;
            }
            *std::get<bool*>(target) = v;
            return true;
        }
        std::string& t = numeric_buf;
        numeric_text(f, blank_zero, code != 'I', t);
        std::string msg;
        if (!store_number(target, t, it.d < 0 ? 0 : it.d, scale, true, reals, msg)) {
            st.iostat = msg == "integer overflow" ? overflow_error : read_error;
            st.not_finite = not_finite_reason(msg);
            st.message = item_text(msg, index, static_cast<int>(rec));
            return false;
        }
        return true;
    };
    ev.control = [&](const Format_Item& it) {
        switch (it.kind) {
        case Format_Item::Kind::X:
        case Format_Item::Kind::TR: pos += static_cast<std::size_t>(it.n); break;
        case Format_Item::Kind::TL: pos = pos > static_cast<std::size_t>(it.n) ? pos - static_cast<std::size_t>(it.n) : 0; break;
        case Format_Item::Kind::T: pos = static_cast<std::size_t>(it.n) - 1; break;
        case Format_Item::Kind::Slash:
            if (rec + 1 >= records.size()) {
                st.iostat = end_of_file;
                st.message = "end of file";
                return false;
            }
            ++rec;
            pos = 0;
            break;
        case Format_Item::Kind::Scale: scale = it.n; break;
        case Format_Item::Kind::Blank: blank_zero = it.code == 'Z'; break;
        case Format_Item::Kind::Literal:
            st.iostat = format_error;
            st.message = "a literal in an input format";
            return false;
        default: break;
        }
        return true;
    };
    std::string msg = fortran_edit::run_format(pf, targets.size(), ev);
    if (!msg.empty() && st.iostat == 0) {
        st.iostat = format_error;
        st.message = msg;
    }
    st.records_used = static_cast<int>(rec) + 1;
    return st;
}

} // namespace

Read_Status read_format(std::span<const std::string> records, std::string_view format_text,
                        std::span<const Read_Target> targets, Reals reals) {
    return read_parsed(records, fortran_edit::parse_format(format_text), targets, reals);
}

namespace {

// A field of blanks around an optional sign and at most 18 digits (a count, an index: most fields of a
// data file), its value as the rules above read it (blanks dropped, an all-blank field 0), without making
// its text; false for any other field.
bool whole_field(std::string_view f, bool& neg, long long& v) {
    neg = false;
    v = 0;
    int digits = 0;
    bool first = true, sign = false;
    for (const char c : f) {
        if (c == ' ') continue;
        if (is_digit(c)) {
            if (++digits > 18) return false;
            v = v * 10 + (c - '0');
        } else if (first && (c == '+' || c == '-')) {
            neg = c == '-';
            sign = true;
        } else {
            return false;
        }
        first = false;
    }
    return digits > 0 || !sign;
}

// A whole field into a numeric target as store_number would put it (a real one rounded once, -0 kept);
// false where store_number would refuse or another rule applies (implied decimals).
bool store_whole(const Read_Target& target, bool neg, long long v, int implied_d) {
    if (auto pi = std::get_if<int*>(&target)) {
        const long long s = neg ? -v : v;
        if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
        **pi = static_cast<int>(s);
        return true;
    }
    if (auto pl = std::get_if<long long*>(&target)) {
        **pl = neg ? -v : v;
        return true;
    }
    if (implied_d != 0) return false;
    if (auto pf = std::get_if<float*>(&target)) {
        const float x = static_cast<float>(v);
        **pf = neg ? -x : x;
        return true;
    }
    if (auto pd = std::get_if<double*>(&target)) {
        const double x = static_cast<double>(v);
        **pd = neg ? -x : x;
        return true;
    }
    return false;
}

// The fields of a flat format over one record, as the general walk reads them (blanks dropped, an
// all-blank field or a lone sign in a real field reading 0, columns beyond the record end blank): true
// when every target was read; false, leaving the rest to the general walk, at a field or target it does
// not take or a value it refuses (the walk then reads every target again and says why).
bool read_flat(std::string_view r, const std::vector<Flat_Field>& flat, std::span<const Read_Target> targets,
               Reals reals) {
    if (flat.empty() || targets.size() > flat.size()) return false;
    std::size_t pos = 0;
    std::string t, msg;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Flat_Field& f = flat[i];
        const Read_Target& target = targets[i];
        const bool integer = std::holds_alternative<int*>(target) || std::holds_alternative<long long*>(target);
        const bool real = std::holds_alternative<float*>(target) || std::holds_alternative<double*>(target);
        if (f.code == 'I' ? !integer : !real) return false;
        pos += static_cast<std::size_t>(f.skip);
        const std::size_t end = pos + static_cast<std::size_t>(f.w);
        const std::string_view field = pos < r.size() ? r.substr(pos, end - pos) : std::string_view();
        pos = end;
        bool neg = false;
        long long v = 0;
        if (whole_field(field, neg, v) && store_whole(target, neg, v, f.code == 'I' ? 0 : f.d)) continue;
        numeric_text(field, false, f.code != 'I', t);
        if (!store_number(target, t, f.d, 0, true, reals, msg)) return false;
    }
    return true;
}

bool flat_items(const std::vector<Format_Item>& items, int times, std::vector<Flat_Field>& out, int& skip) {
    constexpr std::size_t Most = 4096; // a longer expansion is left to the walk
    for (int k = 0; k < times; ++k)
        for (const Format_Item& it : items) {
            using K = Format_Item::Kind;
            if (it.kind == K::X || it.kind == K::TR) {
                if (it.n < 0) return false;
                skip += it.n;
            } else if (it.kind == K::Group) {
                if (it.repeat < 0 || !flat_items(it.group, it.repeat, out, skip)) return false;
            } else if (it.kind == K::Data) {
                const bool numeric = it.code == 'I' || it.code == 'F' || it.code == 'E' || it.code == 'D';
                if (!numeric || it.w <= 0 || it.repeat < 0) return false;
                for (int j = 0; j < it.repeat; ++j) {
                    if (out.size() >= Most) return false;
                    out.push_back({it.code, it.w, it.d < 0 ? 0 : it.d, skip});
                    skip = 0;
                }
            } else {
                return false;
            }
        }
    return true;
}

} // namespace

std::vector<Flat_Field> flat_fields(const fortran_edit::Parsed_Format& f) {
    std::vector<Flat_Field> out;
    int skip = 0;
    if (!f.ok || !flat_items(f.items, 1, out, skip)) out.clear();
    return out;
}

Read_Status read_format(std::span<const std::string> records, const Read_Format_Plan& plan,
                        std::span<const Read_Target> targets, Reals reals) {
    if (!records.empty() && read_flat(records.front(), plan.flat(), targets, reals)) {
        Read_Status st;
        st.records_used = 1;
        return st;
    }
    return read_parsed(records, plan.parsed(), targets, reals);
}

Read_Status read_format(std::string_view record, std::string_view format_text, std::span<const Read_Target> targets,
                        Reals reals) {
    std::string one(record);
    return read_format(std::span<const std::string>(&one, 1), format_text, targets, reals);
}

Read_Status read_format(std::string_view record, const Read_Format_Plan& plan, std::span<const Read_Target> targets,
                        Reals reals) {
    if (read_flat(record, plan.flat(), targets, reals)) {
        Read_Status st;
        st.records_used = 1;
        return st;
    }
    std::string one(record);
    return read_format(std::span<const std::string>(&one, 1), plan, targets, reals);
}

namespace {

// The list-directed scanner: values, nulls, repeats and the slash, across records.
struct List_Scanner {
    std::span<const std::string> recs;
    std::size_t rec = 0;
    std::size_t pos = 0;
    bool ended = false; // a slash was met

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool separator(char c) { return blank(c) || c == ',' || c == '/' || c == ';'; }

    // Skip blanks; move to the next record at the end of one. False at end of file.
    bool skip_blanks() {
        while (true) {
            if (rec >= recs.size()) return false;
            const std::string& r = recs[rec];
            while (pos < r.size() && blank(r[pos])) ++pos;
            if (pos < r.size()) return true;
            ++rec;
            pos = 0;
        }
    }
    char cur() const { return recs[rec][pos]; }
    bool at_record_end() const { return pos >= recs[rec].size(); }

    // After a value: skip blanks on this record, then one comma or semicolon.
    void after_value() {
        const std::string& r = recs[rec];
        while (pos < r.size() && blank(r[pos])) ++pos;
        if (pos < r.size() && (r[pos] == ',' || r[pos] == ';')) ++pos;
    }
};

struct List_Item {
    enum class Kind { Value, Null, Slash, End } kind = Kind::End;
    std::string text;
    bool quoted = false;
    bool bad = false;           // unterminated repeat syntax and the like
    bool decimal_comma = false; // the item and the next one are one word "digits,digits"
};

} // namespace

bool Decimal_Comma_Word(std::string_view w) {
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    const std::size_t comma = w.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 >= w.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (i != comma && !is_digit(w[i])) return false;
    return true;
}

Read_Status read_list(std::span<const std::string> records, std::span<const Read_Target> targets, Reals reals) {
    Read_Status st;
    List_Scanner sc{records};

    // A quoted text from the opening quote on; a record end inside it adds nothing.
    auto quoted = [&](List_Item& item) {
        char q = sc.cur();
        ++sc.pos;
        item.quoted = true;
        while (sc.rec < sc.recs.size()) {
            if (sc.at_record_end()) {
                ++sc.rec;
                sc.pos = 0;
                continue;
            }
            char d = sc.cur();
            ++sc.pos;
            if (d == q) {
                if (!sc.at_record_end() && sc.cur() == q) {
                    item.text += q;
                    ++sc.pos;
                    continue;
                }
                break;
            }
            item.text += d;
        }
        if (sc.rec < sc.recs.size()) sc.after_value();
    };

    auto next_item = [&](long long& repeat) -> List_Item {
        List_Item item;
        repeat = 1;
        if (!sc.skip_blanks()) return item; // End
        char c = sc.cur();
        if (c == ',' || c == ';') {
            // A comma where a value should start: a null value.
            ++sc.pos;
            item.kind = List_Item::Kind::Null;
            return item;
        }
        if (c == '/') {
            ++sc.pos;
            item.kind = List_Item::Kind::Slash;
            return item;
        }
        item.kind = List_Item::Kind::Value;
        const std::string& r = sc.recs[sc.rec];
        if (is_digit(c)) {
            // r*value, r*'text' and r* (r null values).
            std::size_t p = sc.pos;
            long long n = 0;
            while (p < r.size() && is_digit(r[p])) {
                if (n < 1000000000) n = n * 10 + (r[p] - '0');
                ++p;
            }
            if (p < r.size() && r[p] == '*') {
                if (n == 0) {
                    item.bad = true;
                    n = 1;
                }
                repeat = n;
                sc.pos = p + 1;
                if (sc.pos >= r.size() || List_Scanner::blank(r[sc.pos]) || r[sc.pos] == ',' || r[sc.pos] == ';') {
                    item.kind = List_Item::Kind::Null;
                    sc.after_value();
                    return item;
                }
                if (r[sc.pos] == '/') {
                    item.kind = List_Item::Kind::Null;
                    return item;
                }
            }
        }
        if (sc.cur() == '\'' || sc.cur() == '"') {
            quoted(item);
            return item;
        }
        std::size_t start = sc.pos;
        while (sc.pos < r.size() && !List_Scanner::separator(r[sc.pos])) ++sc.pos;
        item.text = r.substr(start, sc.pos - start);
        if (sc.pos < r.size() && r[sc.pos] == ',' && (start == 0 || List_Scanner::blank(r[start - 1]))) {
            std::size_t e = sc.pos + 1;
            while (e < r.size() && !List_Scanner::blank(r[e])) ++e;
            item.decimal_comma = Decimal_Comma_Word(std::string_view(r).substr(start, e - start));
        }
        sc.after_value();
        return item;
    };

    long long repeat_left = 0;
    List_Item repeated;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        List_Item item;
        if (repeat_left > 0) {
            item = repeated;
            --repeat_left;
        } else {
            long long r = 1;
            item = next_item(r);
            repeated = item;
            repeat_left = r - 1;
        }
        if (item.bad) {
            st.iostat = read_error;
            st.message = "zero repeat count for item " + std::to_string(index + 1);
            break;
        }
        if (item.kind == List_Item::Kind::End) {
            st.iostat = end_of_file;
            st.message = "end of file after " + std::to_string(index) + " items";
            break;
        }
        if (item.kind == List_Item::Kind::Slash) break;
        if (item.kind == List_Item::Kind::Null) continue;
        const Read_Target& target = targets[index];
        if (is_text(target)) {
            store_text(*std::get<std::string*>(target), item.text);
            continue;
        }
        std::string msg;
        const bool real = std::holds_alternative<float*>(target) || std::holds_alternative<double*>(target);
        if (real && item.decimal_comma) {
            st.iostat = read_error;
            st.message = "a decimal comma in item " + std::to_string(index + 1) + " (\"" + item.text.substr(0, 40) +
                         ",...\"): write the number with a point";
            break;
        }
        if (item.quoted || !store_number(target, item.text, 0, 0, false, reals, msg)) {
            st.iostat = read_error;
            st.not_finite = not_finite_reason(msg);
            st.message = "bad value \"" + item.text.substr(0, 40) + "\" for item " + std::to_string(index + 1) +
                         (msg.empty() ? std::string() : ": " + msg);
            break;
        }
    }
    st.records_used = static_cast<int>(std::min(sc.rec + 1, records.size()));
    return st;
}

Read_Status read_list(std::string_view text, std::span<const Read_Target> targets, Reals reals) {
    std::string one(text);
    return read_list(std::span<const std::string>(&one, 1), targets, reals);
}

} // namespace Tessera
