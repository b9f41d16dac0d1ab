// Text helpers of the Fourier readers.
#include "fourier_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <sstream>

#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "tables/element_lookups.hpp"

namespace Fourier::detail {

// Because n grows once per accepted word, it is also the 0-based position of the word that stopped
// the scan, which is what Unread_Word takes as k. "1 2.5 x 4" gives n = 2 and all = false, and
// word 2 is "x"; the 4 is not looked at. An empty or blank text gives n = 0 with all still true.
Numbers Scan_Numbers(std::string_view text) {
    // Blank-separated words, each read whole by the checked field reader: the count stops at the first
    // word that is no finite number ("O.3", "1e39", "NaN", "1.2.3"), and all says whether there was none.
    Numbers out;
    for (std::size_t p = 0;;) {
        const std::size_t b = text.find_first_not_of(' ', p);
        if (b == std::string_view::npos) break;
        const std::size_t e = std::min(text.find(' ', b), text.size());
        float v = 0.0f;
        // The capacity is tested first, so a word after the 64th ends the scan before anything is
        // stored past the arrays.
        if (out.n >= Max_Numbers || !TSML_Text_Tools::Read_Number_Field(text.substr(b, e - b), v)) {
            out.all = false;
            break;
        }
        // Converting a float outside the range of int is undefined, hence the bound before the
        // cast: 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT32_MAX.
        out.r[std::size_t(out.n)] = v;
        // the integer part, as the scanner gave it (saturated)
        out.i[std::size_t(out.n)] = std::fabs(v) < 2147483520.0f ? int(v) : v < 0.0f ? INT32_MIN : INT32_MAX;
        ++out.n;
        p = e;
    }
    return out;
}

std::string Left_Adjust(std::string_view text) {
    const auto p = text.find_first_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p));
}

std::string First_Word(std::string_view text) {
    const std::string t = Left_Adjust(text);
    return t.substr(0, t.find(' '));
}

std::string Rest_After_Word(std::string_view text) {
    const std::string t = Left_Adjust(text);
    const auto p = t.find(' ');
    return p == std::string::npos ? std::string() : Left_Adjust(std::string_view(t).substr(p));
}

// The word must hold no blanks, since one leading number is enough for a count of 1.
bool Reads_As_Number(std::string_view word) { return !word.empty() && Scan_Numbers(word).n >= 1; }

// Words are split at blanks exactly as in Scan_Numbers, so both count the same positions.
std::string Unread_Word(std::string_view text, int k) {
    std::size_t p = 0;
    for (int w = 0;; ++w) {
        const std::size_t b = text.find_first_not_of(' ', p);
        if (b == std::string_view::npos) return {};
        std::size_t e = text.find(' ', b);
        if (e == std::string_view::npos) e = text.size();
        if (w == k) {
            const std::string_view word = text.substr(b, e - b);
            return Reads_As_Number(word) ? std::string() : ": " + TSML_Text_Tools::Number_Field_Error("", 0, word);
        }
        p = e;
    }
}

bool Read_Line_80(std::istream& in, std::string& line) {
    line.clear();
    if (!std::getline(in, line)) return false;
    // The carriage return goes before the cut, so it takes none of the 80 columns. Tabs become
    // single blanks because Scan_Numbers and First_Word split at blanks only.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 80) line.resize(80);
    for (char& c : line)
        if (c == '\t') c = ' ';
    return true;
}

void Location_Line(Fourier_State& st, std::string_view file, int line_no, std::string_view line) {
    const std::string where =
        "In " + Tessera::trim(file) + ", line " + std::to_string(line_no) + ": " + Tessera::trim(line);
    TSML_Messages::Write_Arrow_Line(where, &Listing_Or_Screen(st));
    // Without a listing the line above already went to the screen, so a second copy is written
    // only when the two streams differ.
    if (st.Listing != nullptr && st.Screen != nullptr && st.Screen != st.Listing)
        TSML_Messages::Write_Arrow_Line(where, st.Screen);
}

TSML_Atoms::Atom_Type Line_Atom(std::string_view label, const Numbers& nums) {
    TSML_Atoms::Atom_Type atom;
    TSML_Atoms::Init_Atom(atom);
    atom.Label = label;
    std::string symbol(2, ' ');
    TSML_Element_Tables::Elem_Symbol_From_Label(label, symbol);
    atom.Chem_Symbol = symbol;
    atom.Active = true;
    // The count is not checked here; coordinates that were not given are 0 from the initialised
    // array.
    atom.X = {nums.r[0], nums.r[1], nums.r[2]};
    atom.Occ = nums.n == 4 ? nums.r[3] : 0.0f;
    return atom;
}

bool Open_Input_Text(std::istringstream& text, const std::string& name, std::string& why) {
    std::string all;
    // Flags and text of an earlier read are dropped first, so a failed open leaves an empty
    // stream, not the previous file.
    text.clear();
    text.str({});
    if (!Tessera::read_input_file(name, all, why)) return false;
    Tessera::normalize_text(all);
    text.str(std::move(all));
    return true;
}

std::string Problem_Tail(const std::string& why, const std::string& name) {
    const std::string head = "The file " + name + " ";
    // rfind from position 0 tests the start only; a reason with another beginning is returned
    // unchanged.
    return why.rfind(head, 0) == 0 ? why.substr(head.size()) : why;
}

bool Three_Integers_First(std::string_view text) {
    std::size_t p = 0;
    for (int w = 0; w < 3; ++w) {
        const std::size_t b = text.find_first_not_of(" \t", p);
        if (b == std::string_view::npos) return false;
        std::size_t e = text.find_first_of(" \t", b);
        if (e == std::string_view::npos) e = text.size();
        std::string_view word = text.substr(b, e - b);
        // One sign is allowed, so "-2" and "+1" pass, while "1.0" and a lone "-" fail.
        if (word.front() == '-' || word.front() == '+') word.remove_prefix(1);
        if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
        p = e;
    }
    return true;
}

bool Finite_Numbers(const Numbers& nums, int n) {
    // Entries beyond the numbers actually read are not tested, so n may exceed nums.n.
    for (int k = 0; k < std::min(n, nums.n); ++k)
        if (!std::isfinite(nums.r[std::size_t(k)])) return false;
    return true;
}

bool Regular_File_Exists(const std::string& name) {
    std::error_code ec;
    // With the error code passed, a failed status query gives false instead of throwing.
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

} // namespace Fourier::detail
