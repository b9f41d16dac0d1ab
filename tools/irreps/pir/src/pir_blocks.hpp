// Representation blocks of a symmetry-basis input file taken from the data base: the records of a group
// at a propagation vector, the full matrix of every stored operator, and the block's lines.
#pragma once

#include <array>
#include <istream>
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

// The console dialogue: asks for groups, propagation vectors and the kind of representation on in, shows the
// representations on screen and writes the blocks into smb_file (smb_file.smb). corvalin names the folder
// of the data base (a missing closing separator is added). Returns 0, or 1 when the data base or the
// file cannot be used (the message is on screen).
int Write_Irreps_Block_Console(std::istream& in, std::ostream& screen, std::string_view corvalin,
                               const std::string& smb_file = "smb_file.smb");

}  // namespace pir
