// The dialogue steps every Quorrel menu shares: asking for a space group and showing a failure.
#include <iostream>

#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "quorrel.hpp"
#include "symmetry/construction.hpp"

namespace Quorrel {

bool Read_Space_Group(std::string_view prompt, TSML_Symmetry::SpaceGroup_Type& group, std::size_t n) {
    TSML_Console::Write_Prompt(prompt);
    std::string text = TSML_Console::Read_Fixed(n);
    if (Tessera::len_trim(text) == 0) return false;
    TSML_Symmetry::Set_SpaceGroup(Tessera::trim(Tessera::adjustl(text)), group);
    return true;
}

void Show_Error_And_Wait(const std::string& message) {
    std::cout << message << '\n';
    TSML_Console::Prompt_And_Wait();
}

} // namespace Quorrel
