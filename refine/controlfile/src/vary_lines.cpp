// The VARY and FIX instruction lines of a pattern: read by look-ahead after the pattern's condition
// line, stored whole and written back unchanged, so that the instructions act again in the next run.
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/instruction_blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine {

namespace {

constexpr std::size_t Instruction_Width = 512;

enum class Look { Absent, Found, Failed };

// Comment lines (a "!" in column 1) are skipped; a line holding the keyword is stored, any other
// line is given back. The end of the file means no instruction line.
Look look_for(Pcr_Reader& r, int n, const char* keyword, Tessera::FixedText<512>& text) {
    std::string l;
    for (;;) {
        if (!r.text_line(l)) return Look::Absent;
        if (!l.empty() && l[0] == '!') continue;
        break;
    }
    if (l.find(keyword) == std::string::npos) {
        r.unread();
        return Look::Absent;
    }
    // A stored line is never cut: a longer one would lose instructions silently.
    if (Tessera::len_trim(l) > static_cast<int>(Instruction_Width)) {
        r.fail({std::string(" ") + keyword + " line of pattern " + std::to_string(n) + " longer than " +
                    std::to_string(Instruction_Width) + " characters",
                Pcr_Reader::at_line(r.src.line_count())});
        return Look::Failed;
    }
    text = l;
    return Look::Found;
}

} // namespace

bool Instruction_Has(const Engine_State& st, int n, bool vary, std::string_view word) {
    const auto& P = st.Pat;
    if (n < 1 || n > P.VARY_FLAG.extent(1)) return false;
    if (vary) return P.VARY_FLAG(n) != 0 && P.VARY_LINE(n).view().find(word) != std::string_view::npos;
    return P.FIX_FLAG(n) != 0 && P.FIX_LINE(n).view().find(word) != std::string_view::npos;
}

bool Read_Vary_Lines(Pcr_Reader& r, int n, int* vary_at, int* fix_at) {
    auto& P = r.st.Pat;
    if (vary_at) *vary_at = 0;
    if (fix_at) *fix_at = 0;
    // The stores take a line only when there is one (they are made by the first).
    Tessera::FixedText<512> line;
    switch (look_for(r, n, "VARY", line)) {
    case Look::Failed: return false;
    case Look::Found:
        P.VARY_LINE(n) = line;
        P.VARY_FLAG(n) = L_True;
        if (vary_at) *vary_at = r.src.line_count();
        break;
    case Look::Absent: break;
    }
    switch (look_for(r, n, "FIX", line)) {
    case Look::Failed: return false;
    case Look::Found:
        P.FIX_LINE(n) = line;
        P.FIX_FLAG(n) = L_True;
        if (fix_at) *fix_at = r.src.line_count();
        break;
    case Look::Absent: break;
    }
    return true;
}

void Write_Vary_Lines(Pcr_Writer& w, int n) {
    const auto& P = w.st.Pat;
    if (P.VARY_FLAG(n) != 0) {
        w.line("!");
        w.line(P.VARY_LINE(n).trimmed());
    }
    if (P.FIX_FLAG(n) != 0) w.line(P.FIX_LINE(n).trimmed());
}

} // namespace refine
