// Shared reading and writing steps of the control-file blocks.
#include "refine/controlfile/pcr_io.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <variant>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "math/value_sigma.hpp"

namespace refine {

using TSML_Text_Tools::FindFMT_Status;

bool Pcr_Reader::data_line(std::string_view templ) {
    std::string l;
    for (;;) {
        if (!src.next(l)) {
            FindFMT_Status.Err_Code = -1;
            FindFMT_Status.Line_Count = src.line_count();
            FindFMT_Status.Mess_Count = 0;
            FindFMT_Status.add_message(" => End of file reached reading " +
                                       (src.name().empty() ? std::string("the control file") : src.name()) +
                                       " after line " + std::to_string(src.line_count()));
            FindFMT_Status.Err.set("FindFMT: End of file !");
            return false;
        }
        echo(l);
        std::string a = Tessera::adjustl(l);
        if (Tessera::len_trim(a) == 0 || a[0] == '!' || a[0] == '#') continue;
        break;
    }
    line = l;
    std::replace(line.begin(), line.end(), '\t', ' '); // fields are separated by blanks or tabs
    if (line.size() < 512) line.resize(512, ' ');
    format.assign(512, ' ');
    TSML_Text_Tools::Init_FindFMT(src.line_count() - 1);
    TSML_Text_Tools::FindFMT(0, line, templ, format);
    return FindFMT_Status.Err_Code == 0;
}

bool Pcr_Reader::items(std::span<const Tessera::Read_Target> targets) {
    const std::string_view f = Tessera::trim_view(format);
    if (f != read_plan.text()) read_plan = Tessera::Prepare_Read_Format(f);
    // A number beyond the range of its item (1E39 for a single-precision one) is refused by the read,
    // as NaN and Inf are: no item holds one, and the rewritten file could not give it back.
    auto r = Tessera::read_format(std::string_view(line), read_plan, targets, Tessera::Reals::finite);
    if (r.ok()) return true;
    return fail({" => Error reading the control file at line " + std::to_string(src.line_count()) + ": " + r.message,
                 Tessera::trim(line), at_line(src.line_count())});
}

bool Pcr_Reader::text_line(std::string& out) {
    if (!src.next(out)) return false;
    echo(out);
    return true;
}

bool Pcr_Reader::fail(std::initializer_list<std::string_view> messages) {
    FindFMT_Status.Err_Code = 100;
    FindFMT_Status.Mess_Count = 0;
    FindFMT_Status.Line_Count = src.line_count();
    for (auto m : messages) FindFMT_Status.add_message(m);
    FindFMT_Status.Err.set(messages.size() > 0 ? *messages.begin() : std::string_view("control file check failed"));
    return false;
}

std::string Pcr_Reader::where() const {
    return (src.name().empty() ? std::string("control file") : src.name()) + ", line " +
           std::to_string(src.line_count());
}

std::string Pcr_Reader::at_line(int line) {
    return " => Please check your input file at line: " + std::to_string(line);
}

void Pcr_Reader::echo(std::string_view l) {
    if (!listing || src.line_count() <= echoed) return;
    echoed = src.line_count();
    *listing << Tessera::trim(l) << '\n';
}

namespace {

// "Fw.d" of an edit text; false for any other edit.
bool f_edit(std::string_view edit, int& w, int& d) {
    if (edit.size() < 4 || (edit[0] != 'F' && edit[0] != 'f')) return false;
    const auto dot = edit.find('.');
    if (dot == std::string_view::npos) return false;
    w = std::atoi(std::string(edit.substr(1, dot - 1)).c_str());
    d = std::atoi(std::string(edit.substr(dot + 1)).c_str());
    return w > 0 && d >= 0;
}

// Fw.k for v, w grown where the k decimals need more room (one blank kept in front).
std::string f_edit_for(float v, int w, int k) {
    const std::size_t n = Tessera::format("(F0." + std::to_string(k) + ")", {v}).size() + 1;
    return "F" + std::to_string(std::max(w, int(n))) + "." + std::to_string(k);
}

} // namespace

namespace {
thread_local bool typed_digits = false;
} // namespace

Pcr_Typed_Digits::Pcr_Typed_Digits() : outer_(typed_digits) { typed_digits = true; }
Pcr_Typed_Digits::~Pcr_Typed_Digits() { typed_digits = outer_; }

std::string Pcr_Value_Edit(float v, int w, int d, float su) {
    int k = d;
    if (su == 0.0f) {
        // A fixed value reads back as itself (a site share such as 1/24 needs nine decimals); one that
        // no decimals up to there give back keeps the most, not the fewest.
        k = Tessera::read_back_decimals(v, d, d + 4);
        if (k == d && std::isfinite(v) &&
            std::strtof(Tessera::format("(F0." + std::to_string(d) + ")", {v}).c_str(), nullptr) != v)
            k = d + 4;
    } else if (su > 0.0f && std::isfinite(su)) {
        k = std::clamp(TSML_Text_Tools::Su_Decimals(su, 10.0f), d, d + 3); // the su as 10 units or more
    }
    // The width grows where the value needs it at any decimals: asterisks would not read back.
    return f_edit_for(v, w, k);
}

std::string Pcr_Field(const Tessera::Format_Value& v, std::string_view edit, bool first) {
    // A codeword (an edit of at most two decimals) reads back as written: a multiplier such as
    // 0.57735 keeps its digits.
    std::string widened;
    int w = 0, d = 0;
    if ((v.kind == Tessera::Format_Value::Kind::Real4 || v.kind == Tessera::Format_Value::Kind::Real8) &&
        f_edit(edit, w, d) && d <= 2) {
        const float x = float(v.r);
        if (std::isfinite(x)) {
            const int k = Tessera::read_back_decimals(x, d, 5);
            if (k > d) {
                widened = f_edit_for(x, w, k);
                edit = widened;
            }
        }
    } else if ((v.kind == Tessera::Format_Value::Kind::Real4 || v.kind == Tessera::Format_Value::Kind::Real8) &&
               f_edit(edit, w, d)) {
        // A value too small for the edit's decimals (a Sig-0 of 0.000123 in F11.3) would come back as
        // another number, often 0: up to three more decimals, the fewest that read back as the value,
        // else the fewest that come within 0.5 % of it.
        const float x = float(v.r);
        if (typed_digits && std::isfinite(x) && x != 0.0f) {
            const int k = Tessera::read_back_decimals(x, d, std::max(d + 4, 9));
            if (k > d) {
                widened = f_edit_for(x, w, k);
                edit = widened;
            }
        }
        auto close = [&](int k) {
            const std::string t = Tessera::format("(F0." + std::to_string(k) + ")", {x});
            return t.find('*') == std::string::npos &&
                   std::fabs(std::strtod(t.c_str(), nullptr) - double(x)) <= 0.005 * std::fabs(double(x));
        };
        if (widened.empty() && std::isfinite(x) && x != 0.0f && !close(d)) {
            int k = Tessera::read_back_decimals(x, d + 1, d + 3);
            if (k == d + 1 && !close(k))
                for (k = d + 1; k < d + 3 && !close(k);) ++k;
            widened = f_edit_for(x, w, k);
            edit = widened;
        }
    }
    else if (typed_digits && (v.kind == Tessera::Format_Value::Kind::Real4 || v.kind == Tessera::Format_Value::Kind::Real8) &&
             edit.size() > 3 && std::string_view("EeGg").find(edit[0]) != std::string_view::npos &&
             edit.find('.') != std::string_view::npos) {
        // The same for an E or G edit: the fewest digits, up to nine, that read back as the value.
        const auto dot = edit.find('.');
        const int ew = std::atoi(std::string(edit.substr(1, dot - 1)).c_str());
        const int ed = std::atoi(std::string(edit.substr(dot + 1)).c_str());
        const float x = float(v.r);
        if (ew > 0 && ed > 0 && std::isfinite(x) && x != 0.0f)
            for (int k = ed; k <= std::max(ed, 9); ++k) {
                const std::string e = std::string(1, edit[0]) + std::to_string(ew + k - ed) + "." + std::to_string(k);
                const std::string t = Tessera::format("(" + e + ")", {x});
                if (t.find('*') == std::string::npos && std::strtof(t.c_str(), nullptr) == x) {
                    if (k > ed) {
                        widened = e;
                        edit = widened;
                    }
                    break;
                }
            }
    }
    std::string s = Tessera::format("(" + std::string(edit) + ")", {v});
    if (s.find('*') != std::string::npos) {
        // The smallest width that holds the value: I0, or F0.d with the edit's decimals.
        std::string e(edit);
        auto dot = e.find('.');
        std::string min_edit = (e[0] == 'I' || e[0] == 'i') ? "I0" : "F0" + (dot == std::string::npos ? ".0" : e.substr(dot));
        s = Tessera::format("(" + min_edit + ")", {v});
        return first ? s : " " + s;
    }
    if (!first && !s.empty() && s[0] != ' ') return " " + s;
    return s;
}

std::string Pcr_Int_Fields(std::initializer_list<int> values, int w) {
    std::string out;
    const std::string edit = "I" + std::to_string(w);
    bool first = true;
    for (int v : values) {
        out += Pcr_Field(v, edit, first);
        first = false;
    }
    return out;
}

void Pcr_Writer::line(std::string_view text) {
    out.append(text);
    out.push_back('\n');
}

void Pcr_Writer::line(std::string_view fmt, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Pcr_Format(fmt, std::span<const Tessera::Format_Value>(values.begin(), values.size())))
        line(rec);
}

} // namespace refine
