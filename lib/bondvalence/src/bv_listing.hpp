// Fixed-column output shared by the bond-valence listings and maps: one FORMAT applied to values and
// written record by record, and the two lines per cation-anion pair.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string_view>

#include "bondvalence/bv_configuration.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

void Emit(std::ostream& out, std::string_view fmt, std::initializer_list<Tessera::Format_Value> values);
// "   Type i: ... d0= ... B0= ... => Reference: ..." and the radii line, for every cation with every anion.
void Emit_Pair_Lines(std::ostream& out, const Bv_Conf_Type& a);

} // namespace TSML_Bond_Valence::Bv_Detail
