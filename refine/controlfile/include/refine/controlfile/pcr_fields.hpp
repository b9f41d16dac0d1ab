// Writing control-file lines so that they always read back: a number that would fill its field up to
// the item before it, or overflow it into asterisks, is written in the smallest width that holds it
// with one blank in front, and the rest of the line moves right. Other lines are as the layout gives.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// The records of a FORMAT text applied to the values, each number by the rule of Pcr_Field where it
// would touch the item before it or overflow. The layouts of the control file use data edits, literals, X, TR and "/";
// a layout with other positioning is written as the plain formatter writes it.
std::vector<std::string> Pcr_Format(std::string_view format, std::span<const Tessera::Format_Value> values);

// Pcr_Format's records appended to the writer's text: the same as w.line(format, values).
void Pcr_Line(Pcr_Writer& w, std::string_view format, std::initializer_list<Tessera::Format_Value> values);

// After a read of the block that failed at the end of the file, a message line naming the block.
// Returns ok.
bool Name_Block_At_End(bool ok, std::string_view block);

} // namespace refine
