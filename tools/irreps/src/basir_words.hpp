// The words of a BASIR line, read once for modalist and for gModalist's form: AXIAL, CELL and POLAR,
// any case, cut to three letters or more; a word that names none of them is returned for the refusal.
#pragma once

#include <string>
#include <string_view>

namespace modalist {

struct Basir_Choice {
    bool axial = false;   // axial vectors (moments) instead of polar ones (displacements)
    bool cell = false;    // the atoms of the whole cell instead of the asymmetric unit's
    std::string unknown;  // the first word that names no choice, "" when every word does
};

// `words` is the line after the keyword; a "!" starts a comment.
Basir_Choice Read_Basir_Words(std::string_view words);

} // namespace modalist
