// Common subgroup of several space groups in one setting.
#include "symmetry/common_subgroup.hpp"

#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/construction.hpp"

namespace TSML_Symmetry {

namespace {

constexpr int Max_Common_Generators = 192;

// Operators are compared by their text, so the groups must write equal operators alike. The search
// starts at 1 because the first operator is taken to be the identity, which the caller supplies
// itself.
bool contains(const SpaceGroup_Type& g, const std::string& text) {
    const std::size_t m = std::min(static_cast<std::size_t>(std::max(g.Multiplicity, 0)), g.Op_Texts.size());
    for (std::size_t i = 1; i < m; ++i)
        if (g.Op_Texts[i].trimmed() == text) return true;
    return false;
}

} // namespace

// An operator common to all groups must also be in the smallest one, so only the operators of the
// group with the lowest multiplicity are tried against the others. With a single group all of its
// operators pass, up to the generator limit.
void Get_Common_Subgroup(std::span<const SpaceGroup_Type> Groups, SpaceGroup_Type& Result) {
    Reset_SpaceGroup(Result);
    if (Groups.empty()) {
        Err_Symmetry.set(" No space groups given");
        return;
    }
    std::vector<int> multiplicities;
    for (const SpaceGroup_Type& g : Groups) multiplicities.push_back(g.Multiplicity);
    // Index_Of_Min counts from 1, hence the subtraction.
    const std::size_t f = static_cast<std::size_t>(TSML_Maths::Index_Of_Min(multiplicities) - 1);
    const SpaceGroup_Type& reference = Groups[f];

    std::vector<std::string> generators{"x,y,z"};
    const std::size_t m = std::min(static_cast<std::size_t>(std::max(reference.Multiplicity, 0)),
                                   reference.Op_Texts.size());
    for (std::size_t i = 1; i < m && generators.size() < Max_Common_Generators; ++i) {
        const std::string candidate = Tessera::trim(Tessera::substr(reference.Op_Texts[i].view(), 1, 40));
        bool everywhere = true;
        for (std::size_t j = 0; j < Groups.size() && everywhere; ++j)
            if (j != f) everywhere = contains(Groups[j], candidate);
        if (everywhere) generators.push_back(candidate);
    }
    // The shared operators go in as generators, and the GEN route closes them and fills Result;
    // errors are left in Err_Symmetry.
    Set_SpaceGroup(" ", Result, std::span<const std::string>(generators), static_cast<int>(generators.size()), "GEN");
}

} // namespace TSML_Symmetry
