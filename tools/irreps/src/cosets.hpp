// The generators of a space group from the library and one representative per coset of its lattice
// translations, generated in composition-series order: the first link of the chain of subgroups.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "modalist_state.hpp"
#include "seitz.hpp"

namespace modalist {

struct Coset_List {
    int order = 1;
    int generator_count = 0;
    std::vector<Seitz_Matrix> generators;
    std::vector<int> start;                  // start position of each generator (1-based list of them)
    std::array<Seitz_Matrix, 50> elements{}; // entries 1..48 used; entry 0 and 49 are spare
    bool ok = true;
    std::string message;
};

// Builds st.Space_Group (generator list, table mode with the optional symbol, or the symbol through
// its Hall symbol), writes the group information and the generator lines to the report.
Coset_List Get_SpaceGroup_Generators(Modalist_State& st, const std::string& text, bool generator_list,
                                     const std::optional<std::string>& table_text);
// The generators, then the coset representatives; Listing 1 suppresses the coset listing.
Coset_List Get_Coset_Representatives(Modalist_State& st, const std::string& text, int Listing, bool generator_list,
                                     const std::optional<std::string>& table_text);

// The power-by-power generation from the generators (also used on the little group's operations).
void Generate_Coset_List(Coset_List& list);

} // namespace modalist
