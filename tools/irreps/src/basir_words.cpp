// The BASIR line's words through the suite's keyword matcher, so that the choice is the word's, in any case.
#include "basir_words.hpp"

#include <sstream>


namespace modalist {

namespace {
constexpr TSML_Text_Tools::Keyword_Entry Basir_Words[] = {{"AXIAL", 3}, {"CELL", 3}, {"POLAR", 3}};
constexpr TSML_Text_Tools::Keyword_Entry Keywords[] = {
    {"TITLE"}, {"SHORT_OUTPUT"}, {"SPGR"}, {"GEN"}, {"LITTLE_GROUP"}, {"FULL_GROUP_IR"}, {"EXTENDED_LITTLE_GROUP"},
    {"KVEC"}, {"BASIR"}, {"ATOM"}, {"SUBL"}};
} // namespace

std::span<const TSML_Text_Tools::Keyword_Entry> Job_Keywords() { return Keywords; }

Basir_Choice Read_Basir_Words(std::string_view words) {
    Basir_Choice c;
    std::istringstream ws(std::string(words.substr(0, words.find('!'))));
    for (std::string w; ws >> w;) {
        const int k = TSML_Text_Tools::Match_Keyword(w, Basir_Words);
        if (k == 0) c.axial = true;
        else if (k == 1) c.cell = true;
        else if (k < 0 && c.unknown.empty()) c.unknown = w;
    }
    return c;
}

} // namespace modalist
