// The words of a BASIR line, read once for modalist and for gModalist's form: AXIAL, CELL and POLAR,
// any case, cut to three letters or more; a word that names none of them is returned for the refusal.
// Also the keywords of a job file, which modalist runs and gModalist loads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "math/keyword_match.hpp"

namespace modalist {

struct Basir_Choice {
    bool axial = false;   // axial vectors (moments) instead of polar ones (displacements)
    bool cell = false;    // the atoms of the whole cell instead of the asymmetric unit's
    std::string unknown;  // the first word that names no choice, "" when every word does
};

// `words` is the line after the keyword; a "!" starts a comment.
Basir_Choice Read_Basir_Words(std::string_view words);

// The keywords of a job file, in this order (whole words, any case): any other first word of a line outside
// a representation block or a SUBL group is refused, so that a mistyped one ("ATMO", "BSIR") cannot drop
// its data without a word.
enum Job_Keyword { Key_Title, Key_Short_Output, Key_Spgr, Key_Gen, Key_Little_Group, Key_Full_Group_Ir,
                   Key_Extended_Little_Group, Key_Kvec, Key_Basir, Key_Atom, Key_Subl };
std::span<const TSML_Text_Tools::Keyword_Entry> Job_Keywords();

} // namespace modalist
