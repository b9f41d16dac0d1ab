// Space groups built once per test program from their Hall symbols, for the tests that walk tables of
// sites group by group.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "symmetry/symmetry_error.hpp"

namespace tessera_test {

inline const TSML_Symmetry::SpaceGroup_Type& Hall_Group(const std::string& hall) {
    static std::map<std::string, TSML_Symmetry::SpaceGroup_Type> built;
    auto it = built.find(hall);
    if (it == built.end()) {
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(hall, g, "HAL");
        EXPECT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << hall;
        it = built.emplace(hall, g).first;
    }
    return it->second;
}

} // namespace tessera_test
