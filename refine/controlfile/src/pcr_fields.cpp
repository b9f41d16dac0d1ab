// Control-file lines that read back: fields widened instead of filled or overflowed.
#include "refine/controlfile/pcr_fields.hpp"

#include <algorithm>

namespace refine {

namespace {

using Tessera::Format_Value;
using Tessera::fortran_edit::Format_Item;

bool numeric_edit(char c) { return c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'S'; }

std::string edit_text(const Format_Item& it, int w) {
    std::string e(1, it.code == 'S' ? 'E' : it.code);
    if (it.code == 'S') e = "ES";
    e += std::to_string(w);
    if (it.code == 'I') {
        if (it.d >= 0) e += "." + std::to_string(it.d);
    } else if (it.d >= 0) {
        e += "." + std::to_string(it.d);
        if (it.e >= 0) e += "E" + std::to_string(it.e);
    }
    return e;
}

std::string one_field(const Format_Item& it, int w, const Format_Value& v) {
    auto r = Tessera::write_format("(" + edit_text(it, w) + ")", std::span<const Format_Value>(&v, 1));
    return r.ok && !r.records.empty() ? r.records.front() : std::string();
}

} // namespace

std::vector<std::string> Pcr_Format(std::string_view format, std::span<const Format_Value> values) {
    Tessera::Format_Result plain = Tessera::write_format(format, values);
    auto pf = Tessera::fortran_edit::parse_format(format);
    if (!pf.ok || !plain.ok) return plain.records;

    std::vector<std::string> records(1);
    long pending = 0; // blanks of X and TR, written only when something follows them
    bool widened = false, unsupported = false;
    auto put = [&](const std::string& t) {
        records.back().append(static_cast<std::size_t>(pending), ' ');
        pending = 0;
        records.back() += t;
    };
    Tessera::fortran_edit::Format_Events ev;
    ev.data = [&](const Format_Item& it, std::size_t index) {
        const Format_Value& v = values[index];
        std::string t = one_field(it, it.w, v);
        const bool number = numeric_edit(it.code) && it.w > 0 &&
                            (v.kind == Format_Value::Kind::Integer || v.kind == Format_Value::Kind::Real4 ||
                             v.kind == Format_Value::Kind::Real8);
        if (number) {
            const bool overflow = t.find('*') != std::string::npos;
            const bool touches = !t.empty() && t[0] != ' ' && pending == 0 && !records.back().empty() &&
                                 records.back().back() != ' ';
            if (overflow || touches) {
                for (int w2 = it.w + 1; w2 <= it.w + 40; ++w2) {
                    std::string t2 = one_field(it, w2, v);
                    if (t2.find('*') == std::string::npos && (t2[0] == ' ' || records.back().empty())) {
                        t = t2;
                        widened = true;
                        break;
                    }
                }
            }
        }
        put(t);
        return true;
    };
    ev.control = [&](const Format_Item& it) {
        switch (it.kind) {
        case Format_Item::Kind::Literal: put(it.text); break;
        case Format_Item::Kind::X:
        case Format_Item::Kind::TR: pending += it.n; break;
        case Format_Item::Kind::Slash:
            records.emplace_back();
            pending = 0;
            break;
        case Format_Item::Kind::T:
        case Format_Item::Kind::TL:
        case Format_Item::Kind::Scale:
        case Format_Item::Kind::Sign: unsupported = true; return false;
        default: break;
        }
        return true;
    };
    std::string msg = Tessera::fortran_edit::run_format(pf, values.size(), ev);
    if (!widened || unsupported || !msg.empty()) return plain.records;
    return records;
}

void Pcr_Line(Pcr_Writer& w, std::string_view format, std::initializer_list<Format_Value> values) {
    for (const auto& rec : Pcr_Format(format, std::span<const Format_Value>(values.begin(), values.size())))
        w.line(rec);
}

std::string Check_Line_Text(int line) {
    return " => Please check your input file at line: " + Tessera::fmt_I(line, 6) + " !";
}

bool Name_Block_At_End(bool ok, std::string_view block) {
    auto& status = TSML_Text_Tools::FindFMT_Status;
    if (!ok && status.Err_Code == -1) status.add_message(" => End of file inside the " + std::string(block));
    return ok;
}

} // namespace refine
