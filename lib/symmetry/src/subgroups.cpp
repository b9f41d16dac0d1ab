// Subgroups from generator combinations, each built in mode GEN and named by its Hall symbol.
#include "symmetry/subgroups.hpp"

#include <string>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "symmetry/construction.hpp"

namespace TSML_Symmetry {

namespace {

// Takes the smaller of multiplicity and stored texts, so an inconsistent record yields a shorter
// list instead of an index past the end.
std::vector<std::string> texts_of(const SpaceGroup_Type& g) {
    std::vector<std::string> out;
    const std::size_t m = std::min(static_cast<std::size_t>(std::max(g.Multiplicity, 0)), g.Op_Texts.size());
    for (std::size_t i = 0; i < m; ++i) out.push_back(g.Op_Texts[i].str());
    return out;
}

bool same_group(const SpaceGroup_Type& a, const SpaceGroup_Type& b) {
    // The cheap multiplicity test comes first and spares building the text lists for most unequal
    // pairs; an empty group matches nothing.
    if (a.Multiplicity == 0 || b.Multiplicity == 0 || a.Multiplicity != b.Multiplicity) return false;
    const std::vector<std::string> ta = texts_of(a), tb = texts_of(b);
    return TSML_Text_Tools::Equal_String_Sets(ta, static_cast<int>(ta.size()), tb, static_cast<int>(tb.size()));
}

// An operator text as the 30-character generator list holds it.
std::string generator_text(const SpaceGroup_Type& g, int number) {
    // Operator numbers count from 1; one outside the list gives an empty text.
    if (number < 1 || number > static_cast<int>(g.Op_Texts.size())) return {};
    return Tessera::trim(Tessera::substr(g.Op_Texts[static_cast<std::size_t>(number - 1)].view(), 1, 30));
}

// State shared by all attempts of one enumeration. The first count entries of stored are the
// distinct groups kept so far, and they live directly in the caller's array.
struct Search {
    std::span<SpaceGroup_Type> stored;
    int count = 0;
    // Raised when an attempt finds no free slot, not when the last slot is filled; the enumeration
    // loops stop on it.
    bool full = false;
    bool centric = false;
    std::string inversion;
    SpaceGroup_Type scratch;

    // Builds one candidate and, when new, keeps it and tries its centric form.
    void attempt(std::vector<std::string> generators) {
        // Tested before building, so the slot at index count exists when a new group is kept.
        if (count == static_cast<int>(stored.size())) {
            full = true;
            return;
        }
        Set_SpaceGroup(" ", scratch, std::span<const std::string>(generators), static_cast<int>(generators.size()),
                       "gen");
        // A combination that gives no group is skipped, and the search goes on with the next one.
        if (Err_Symmetry.Err_Flag || scratch.Multiplicity == 0) return;
        for (int d = 0; d < count; ++d)
            if (same_group(scratch, stored[static_cast<std::size_t>(d)])) return;
        SpaceGroup_Type& kept = stored[static_cast<std::size_t>(count)];
        // Moving avoids copying the operator lists; the reset then gives the next build a defined
        // scratch record.
        kept = std::move(scratch);
        Reset_SpaceGroup(scratch);
        // Must precede the recursive attempt, which otherwise would overwrite the group just
        // stored.
        ++count;
        // Set_SpaceGroup has already named a GEN build by its Hall symbol; naming it again would only
        // replace the stored Hermann-Mauguin symbol by the table's upper-case spelling.
        if (!centric) return;
        // Ends the recursion: the second-level call already has the inversion among its
        // generators, so it goes no deeper.
        for (const std::string& t : generators)
            if (t == inversion) return;
        generators.push_back(inversion);
        attempt(std::move(generators));
    }
};

} // namespace

// Tries the lattice translations alone, then with one further operator, then with two. Group must
// not be an element of Subgroups, because those are reset before Group is read.
void Enumerate_Subgroups(const SpaceGroup_Type& Group, std::span<SpaceGroup_Type> Subgroups, int& Subgroup_Count,
                         Subgroup_Membership* Membership) {
    for (SpaceGroup_Type& s : Subgroups) Reset_SpaceGroup(s);

    // Operators per lattice point: with 4 reduced operators, 4 when Centric_Code is 1 and 8
    // otherwise.
    const int c = Group.Centric_Code == 1 ? Group.Reduced_Op_Count : 2 * Group.Reduced_Op_Count;
    std::vector<std::string> base;
    // Relies on operators being stored in blocks of c per lattice point. With c = 8 and four
    // lattice points it takes numbers 9, 17 and 25, so each candidate keeps the full centring.
    for (int i = 2; i <= Group.Lattice_Count; ++i) base.push_back(generator_text(Group, (i - 1) * c + 1));

    Search search;
    search.stored = Subgroups;
    search.centric = Group.Centric_Code != 1;
    // The operator right after the reduced set, number 5 when there are 4; attempt uses it only if
    // centric is set.
    search.inversion = generator_text(Group, Group.Reduced_Op_Count + 1);

    search.attempt(base);
    for (int j = 2; j <= c && !search.full; ++j) {
        std::vector<std::string> g = base;
        g.push_back(generator_text(Group, j));
        search.attempt(std::move(g));
    }
    // Unordered pairs without operator 1: for c = 4 these are (2,3), (2,4) and (3,4).
    for (int j = 2; j <= c - 1 && !search.full; ++j)
        for (int k = j + 1; k <= c && !search.full; ++k) {
            std::vector<std::string> g = base;
            g.push_back(generator_text(Group, j));
            g.push_back(generator_text(Group, k));
            search.attempt(std::move(g));
        }
    Subgroup_Count = search.count;

    if (Membership) {
        const std::vector<std::string> own = texts_of(Group);
        // One row per operator of Group, one column per subgroup, all false until a matching text
        // is found.
        Membership->assign(own.size(), std::vector<bool>(static_cast<std::size_t>(Subgroup_Count), false));
        for (int d = 0; d < Subgroup_Count; ++d) {
            const std::vector<std::string> sub = texts_of(Subgroups[static_cast<std::size_t>(d)]);
            for (std::size_t i = 0; i < own.size(); ++i)
                for (const std::string& t : sub)
                    if (Tessera::fixed_equal(own[i], t)) {
                        (*Membership)[i][static_cast<std::size_t>(d)] = true;
                        break;
                    }
        }
    }
}

} // namespace TSML_Symmetry
