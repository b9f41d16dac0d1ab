// The GVARY and GFIX command lines: pieces cut before the table names that begin a word, option words,
// and the names with their bounds handed to the code operation.
#include <algorithm>

#include "code_words.hpp"
#include "codes/nonatomic_codes.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

// The position plus one is the option number, so the order must stay in step with the NA_
// constants; 0 means a name.
constexpr std::array<std::string_view, 8> Option_Words{"bkg",     "cell",    "uvw",     "asize",
                                                       "astrain", "extinct", "scalefs", "all"};

} // namespace

std::vector<std::string> Split_NonAtomic_Text(std::string_view text) {
    // The added blanks let a name at the very end match its ten-character pattern: "Zero" is
    // searched as ZERO and six blanks.
    const std::string work = Upper(text) + std::string(10, ' ');
    std::vector<std::size_t> points;
    for (std::string_view name : NonAtomic_Code_Names) {
        const std::string pattern = Tessera::fixed(Upper(name), 10);
        // Takes the first hit that begins a word, so a name cuts the text at one place at most;
        // hits inside a word are passed over.
        for (std::size_t p = work.find(pattern); p != std::string::npos; p = work.find(pattern, p + 1))
            if (p == 0 || work[p - 1] == ' ') {
                if (p < text.size()) points.push_back(p);
                break;
            }
    }
    // The cuts come in table order but must follow the text, as each piece runs from one cut to
    // the next.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<std::string> pieces;
    // A bare GVARY or GFIX leaves one empty piece here, which later ends in the error for a
    // missing name.
    if (points.empty()) {
        pieces.push_back(Tessera::trim_both(text));
        return pieces;
    }
    if (points[0] > 0) pieces.push_back(Tessera::trim_both(text.substr(0, points[0])));
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::size_t end = k + 1 < points.size() ? points[k + 1] : text.size();
        pieces.push_back(Tessera::trim_both(text.substr(points[k], end - points[k])));
    }
    return pieces;
}

// A blank piece applies the label without bounds, a piece of numbers alone applies it with those
// bounds, and a piece with names handles them one by one under the same option. Errors are left in
// Code_Parser_Error.
void Read_NonAtomic_Piece(Code_Parser_State& s, int option, std::string_view keyword, std::string_view piece,
                          std::string_view label, NonAtomic_Param_List& list, std::optional<std::string_view> system,
                          std::optional<int> number) {
    Reset_Code_Parser_Error();
    if (Tessera::len_trim(piece) == 0) {
        Change_NonAtomic_Codes(s, option, keyword, label, {}, list, system, number);
        return;
    }
    const Bounded_Names group = Read_Bounded_Names(piece);
    if (group.names.empty()) {
        if (group.number_count < 1 || group.number_count > 4) {
            Code_Parser_Error.set("Maximum of 4 numbers in " + Tessera::trim(label));
            return;
        }
        Change_NonAtomic_Codes(s, option, keyword, label, group.bounds, list, system, number);
        return;
    }
    const int n = NonAtomic_Count(list);
    for (const Bounded_Name& item : group.names) {
        std::string search = Upper(item.name);
        // With number 2, ZERO becomes ZERO_02, while a name that already holds 02 stays as it is.
        if (number) {
            const std::string digits = Number_Text(*number);
            if (search.find(digits) == std::string::npos) search += "_" + digits;
        }
        // The first entry that contains the text wins, and its full name is passed on, because a
        // selection by name compares for equality.
        int found = 0;
        for (int e = 1; e <= n && found == 0; ++e)
            if (Upper(list.Params[static_cast<std::size_t>(e - 1)].Name.trimmed()).find(search) != std::string::npos)
                found = e;
        if (found == 0) {
            Code_Parser_Error.set(" NonAtomic label not found for " + Tessera::trim(piece));
            return;
        }
        const std::string name = list.Params[static_cast<std::size_t>(found - 1)].Name.trimmed();
        Change_NonAtomic_Codes(s, option, keyword, name, item.bounds, list, system, number);
        // Checked after each name, since the next Change_NonAtomic_Codes call would clear the
        // error.
        if (Code_Parser_Error.Err_Flag) return;
    }
}

void Read_NonAtomic_Codes(Code_Parser_State& s, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                          int last, NonAtomic_Param_List& list, std::optional<std::string_view> system,
                          std::optional<int> number) {
    Reset_Code_Parser_Error();
    For_Each_Command(lines, first, last, [&](std::string& line) {
        const std::string key = Lower_Head(line, 5);
        // The blank is part of the key, so a longer word that starts with gfix is not taken.
        const bool release = key == "gfix ";
        if (!release && key != "gvary") return true;
        TSML_Text_Tools::Cut_First_Word(line);
        for (std::string piece : Split_NonAtomic_Text(line)) {
            std::string label = TSML_Text_Tools::Lower_Case(Tessera::trim(piece));
            if (label.size() > 20) label.resize(20);
            label = Tessera::trim(label);
            int option = 0;
            for (std::size_t k = 0; k < Option_Words.size(); ++k)
                if (label == Option_Words[k]) option = static_cast<int>(k) + 1;
            if (option != 0) TSML_Text_Tools::Cut_First_Word(piece);
            // The keyword is shortened to the form Change_NonAtomic_Codes compares with. GFIX
            // passes no system, as removal goes by selection alone.
            Read_NonAtomic_Piece(s, option, release ? "gfix" : "gvar", piece, label, list,
                                 release ? std::nullopt : system, number);
            if (Code_Parser_Error.Err_Flag) return false;
        }
        return true;
    });
}

} // namespace TSML_Code_Parser
