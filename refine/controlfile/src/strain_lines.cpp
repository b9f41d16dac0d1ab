// The anisotropic peak-shift lines by Laue class (ModS 101..114 and -102) that follow the shift line of
// a profile block, and the reading and writing of coefficient lines that the strain lines by Laue
// class and the size harmonics share.
#include <string>
#include <vector>

#include "coefficient_lines_io.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/profile_block_rules.hpp"

namespace refine {

namespace coefficient_io {

// Reads a line of values and then a line of codewords for slots first to first + count - 1. The
// targets point straight into the state, so nothing needs copying afterwards.
bool Read_Slot_Pair(Pcr_Reader& r, int p, int n, int first, int count) {
    auto& pp = r.st.PP;
    // One letter per expected number: a count of 3 gives "fff".
    const std::string templ(std::size_t(count), 'f');
    std::vector<Tessera::Read_Target> v, c;
    for (int k = first; k < first + count; ++k) {
        v.push_back(&pp.Prof_Par(p, k, n));
        c.push_back(&pp.Prof_Mult(p, k, n));
    }
    // The left-to-right short circuit matters: the code line is fetched only once the values have
    // been taken, and the first failure ends the read.
    return r.data_line(templ) && r.items(std::span<const Tessera::Read_Target>(v.data(), v.size())) &&
           r.data_line(templ) && r.items(std::span<const Tessera::Read_Target>(c.data(), c.size()));
}

// Stops at the first pair that fails; pairs read before it stay in the state.
bool Read_Lines(Pcr_Reader& r, int p, int n, const Coefficient_Lines& lines) {
    for (int i = 0; i < lines.count; ++i) {
        const auto& l = lines.line[std::size_t(i)];
        if (!Read_Slot_Pair(r, p, n, l.slot, l.read)) return false;
    }
    return true;
}

// Mirrors Read_Slot_Pair: values first, codewords second, over the same slots.
void Write_Slot_Pair(Pcr_Writer& w, int p, int n, int first, int count, std::string_view value_edit,
                     std::string_view code_edit) {
    const auto& pp = w.st.PP;
    Row row;
    for (int k = first; k < first + count; ++k) row(pp.Prof_Par(p, k, n), value_edit);
    row.put(w);
    for (int k = first; k < first + count; ++k) row(pp.Prof_Mult(p, k, n), code_edit);
    row.put(w);
}

void Write_Lines(Pcr_Writer& w, int p, int n, const Coefficient_Lines& lines) {
    for (int i = 0; i < lines.count; ++i) {
        const auto& l = lines.line[std::size_t(i)];
        w.line(l.comment);
        // Uses the table's written count, which is held apart from the read count used by
        // Read_Lines; check both when changing a table entry.
        Write_Slot_Pair(w, p, n, l.slot, l.written, l.value_edit, l.code_edit);
    }
}

// The caller supplies the line number, so the message can point to a line other than the current
// one.
bool Refuse(Pcr_Reader& r, const std::string& what, int line) {
    const std::string file = r.src.name().empty() ? std::string("the control file") : r.src.name();
    return r.fail({what, " => Please check " + file + " at line: " + std::to_string(line)});
}

} // namespace coefficient_io

// A ModS without a table is not an error: no line is consumed and the read succeeds.
bool Read_Strain_Lines(Pcr_Reader& r, int p, int n) {
    const Coefficient_Lines* lines = Laue_Shift_Lines(r.st.Ph.ModS(p));
    return lines == nullptr || coefficient_io::Read_Lines(r, p, n, *lines);
}

// Looks up the table by the same ModS key as the reader, so a phase without one gets no lines.
void Write_Strain_Lines(Pcr_Writer& w, int p, int n) {
    if (const Coefficient_Lines* lines = Laue_Shift_Lines(w.st.Ph.ModS(p)))
        coefficient_io::Write_Lines(w, p, n, *lines);
}

} // namespace refine
