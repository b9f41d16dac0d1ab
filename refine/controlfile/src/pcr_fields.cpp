// Control-file lines that read back: fields widened instead of filled or overflowed.
#include "refine/controlfile/pcr_fields.hpp"

#include <algorithm>

namespace refine {

namespace {

using Tessera::Format_Value;
using Tessera::fortran_edit::Format_Item;

// Renders control-file lines from a Fortran-style format, giving a number more room where its edit
// is too narrow. Pcr_Format takes the ordinary rendering first, then replays the parsed format
// through data and control callbacks that build a second set of records, with numeric fields from
// Pcr_Field. That second set is returned only when some field came out different and the replay
// finished; otherwise the ordinary records stand.
bool numeric_edit(char c) { return c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'S'; }

std::string edit_text(const Format_Item& it, int w) {
    std::string e(1, it.code == 'S' ? 'E' : it.code);
    if (it.code == 'S') e = "ES";
    if (w < 0) return e; // an edit without a width ("a") takes the value's own
    e += std::to_string(w);
    if (it.code == 'I') {
        if (it.d >= 0) e += "." + std::to_string(it.d);
    } else if (it.d >= 0) {
        e += "." + std::to_string(it.d);
        if (it.e >= 0) e += "E" + std::to_string(it.e);
    }
    return e;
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
        const std::string edit = edit_text(it, it.w);
        std::string t = Tessera::format("(" + edit + ")", {v});
        const bool number = numeric_edit(it.code) && it.w > 0 &&
                            (v.kind == Format_Value::Kind::Integer || v.kind == Format_Value::Kind::Real4 ||
                             v.kind == Format_Value::Kind::Real8);
        if (number) {
            // Blanks already written before the field separate it as well as the start of the line.
            const bool separated = pending > 0 || records.back().empty() || records.back().back() == ' ';
            // An unseparated field gains a blank in front unless its text starts with one: 123 in
            // I3 right after a literal # becomes a blank and 123, which counts as widened.
            std::string safe = Pcr_Field(v, edit, separated);
            if (safe != t) {
                t = safe;
                widened = true;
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
        // Tabs move the write position, and scale or sign edits act on later numbers, which are
        // formatted here one by one without that state, so the replay stops.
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
    w.line(format, values);
}

// Passes ok through unchanged; the block is named only for code -1, which Pcr_Reader::data_line
// sets at end of file.
bool Name_Block_At_End(bool ok, std::string_view block) {
    auto& status = TSML_Text_Tools::FindFMT_Status;
    if (!ok && status.Err_Code == -1) status.add_message(" => End of file inside the " + std::string(block));
    return ok;
}

} // namespace refine
