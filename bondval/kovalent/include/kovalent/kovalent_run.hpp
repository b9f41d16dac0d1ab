// One run of Kovalent: input (TSL or CIF), listing, charges, distances and restraints, bond-valence sums
// or maps with the percolation search, and the result files, all named from the job code in the current
// directory. Returns the exit status: 0 at the normal end and for a blank code, non-zero after every stop
// in error (the listing is flushed and closed first).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "bondvalence/bv_configuration.hpp"
#include "kovalent/instructions.hpp"
#include "symmetry/spacegroup.hpp"
#include "cell/crystal_cell.hpp"

namespace kovalent {

// args: the command-line arguments after the program name. Errors go to errors (the program: standard
// error) and to the listing; without it, to the screen.
int Run_Kovalent(const std::vector<std::string>& args, std::istream& in, std::ostream& screen, std::ostream& errors);
int Run_Kovalent(const std::vector<std::string>& args, std::istream& in, std::ostream& screen);

// The energy-landscape parameter table: Set_Soft_Bv_Table and its listing. False on a table error.
bool Set_Bvel_Table(const TSML_Bond_Valence::Bv_Conf_Type& bv, const Run_Instructions& instr, std::ostream& lst);

// The map driver: a bond-valence-sum map, or an energy landscape with its volume and percolation search.
void Run_Bv_Maps(const TSML_Bond_Valence::Bv_Conf_Type& bv, const TSML_Symmetry::SpaceGroup_Type& group,
                 const TSML_Crystal_Metrics::Cell_Type& cell, const std::string& code, const Run_Instructions& instr,
                 std::ostream& lst, std::ostream& screen);

} // namespace kovalent
