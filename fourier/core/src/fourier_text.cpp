// Text helpers of the Fourier readers.
#include "fourier_text.hpp"

#include <filesystem>
#include <istream>

#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/number_scanning.hpp"
#include "tables/element_lookups.hpp"

namespace Fourier::detail {

Numbers Scan_Numbers(std::string_view text) {
    Numbers out;
    TSML_Text_Tools::GETNUM(text, out.r, out.i, out.n);
    if (out.n < 0) out.n = 0;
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

bool Reads_As_Number(std::string_view word) { return !word.empty() && Scan_Numbers(word).n >= 1; }

bool Read_Line_80(std::istream& in, std::string& line) {
    line.clear();
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 80) line.resize(80);
    for (char& c : line)
        if (c == '\t') c = ' ';
    return true;
}

void Location_Line(Fourier_State& st, std::string_view file, int line_no, std::string_view line) {
    TSML_Messages::Write_Arrow_Line("In " + Tessera::trim(file) + ", line " + std::to_string(line_no) + ": " +
                                        Tessera::trim(line),
                                    &Listing_Or_Screen(st));
}

TSML_Atoms::Atom_Type Line_Atom(std::string_view label, const Numbers& nums) {
    TSML_Atoms::Atom_Type atom;
    TSML_Atoms::Init_Atom(atom);
    atom.Label = label;
    std::string symbol(2, ' ');
    TSML_Element_Tables::Elem_Symbol_From_Label(label, symbol);
    atom.Chem_Symbol = symbol;
    atom.Active = true;
    atom.X = {nums.r[0], nums.r[1], nums.r[2]};
    atom.Occ = nums.n == 4 ? nums.r[3] : 0.0f;
    return atom;
}

bool Regular_File_Exists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

} // namespace Fourier::detail
