// Operator sets compared by key: an operator as one number (its rotation and its translation in
// twelfths, modulo whole cells), so that a listed set is checked against a group, two groups compared,
// or the generators of a long list picked, in time that grows with the list, not with its square.
// No function here touches the error state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "symmetry/spacegroup_record.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Rotation entries in -8..7 and a translation on the 1/12 grid (within Grid_Tolerance): the key, the
// same for operators that differ by whole cells; none for any other operator.
std::optional<std::uint64_t> Operator_Key(const Sym_Oper_Type& op);

// The keys of the group's first Multiplicity operators (centring copies and all), sorted, repeats out;
// none when an operator has no key.
std::optional<std::vector<std::uint64_t>> Operator_Keys(const SpaceGroup_Type& group);

// True when both groups hold the same operators modulo whole cells. Operators without a key are
// compared one by one with Equal_Operator_Lattice.
bool Same_Operator_Set(const SpaceGroup_Type& a, const SpaceGroup_Type& b);

// True when every operator of the list is one of the group's, modulo whole cells. Missing, when given,
// receives the 0-based index of the first one that is not (-1 when all are).
bool Holds_Operators(const SpaceGroup_Type& group, std::span<const Sym_Oper_Type> ops, int* Missing = nullptr);

// The 0-based indices of the operators of the list that the ones before them do not generate (modulo
// whole cells): the same group closes from these alone. Empty when the list closes into no group of at
// most 192 operators or holds an operator without a key; the identity is never one of them.
std::vector<int> Generating_Subset(std::span<const Sym_Oper_Type> ops);

} // namespace TSML_Symmetry
