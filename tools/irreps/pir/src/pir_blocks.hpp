// Representation blocks of a symmetry-basis input file taken from the data base: the records of a group
// at a propagation vector, the full matrix of every stored operator, and the block's lines.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "pir_data.hpp"

namespace pir {

// The outcome of a block request. status.ok is false for a data base that cannot be read or holds a record
// that cannot be used (gModalist's "Error Message"); written false with status.ok true gives the reason.
struct Irreps_Block_Result {
    Pir_Status status;
    bool written = false;
    std::string reason;
};

// Group number of a group text (a number, or a symbol compared in its data-base form); 0 when none.
int Pir_Group_Number(std::string_view group_text);

// Writes the block for group_text and k to out. The data base is read from directory (with its closing
// separator) when loaded is false; loaded becomes true only after a successful read. extended selects the
// representations of the extended little group, otherwise those of the whole group.
Irreps_Block_Result Write_Irreps_Block(std::ostream& out, Pir_Tables& tab, std::string_view directory,
                                       std::string_view group_text, const std::array<float, 3>& k, bool& loaded,
                                       bool extended);

}  // namespace pir
