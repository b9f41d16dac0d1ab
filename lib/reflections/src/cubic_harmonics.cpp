// Cubic harmonics from their coefficient table (sums in single precision) and the listing of
// the harmonics allowed by each cubic point group.
#include "reflections/cubic_harmonics.hpp"

#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Harmonics {
namespace {

// Decides which j reaches a row in find_row: Any accepts whatever j is passed, First needs j == 1,
// and Second takes every other value, so j = 0 or 3 selects it too.
enum class Cubic_Index { Any, First, Second };

// One summand of a row. The degree l is not repeated here; the evaluators take it from their own
// argument, which find_row has already matched to the row.
struct Cubic_Term {
    float coefficient;
    int m;
    int kind;  // 1 cosine, -1 sine
};

struct Cubic_Row {
    int l;
    Cubic_Index index;
    std::vector<Cubic_Term> terms;
};

// One row per harmonic: K(l, j) = sum of coefficient * y(l, m, kind).
const std::vector<Cubic_Row> Cubic_Rows = {
    {0, Cubic_Index::Any, {{1.0f, 0, 1}}},
    {3, Cubic_Index::Any, {{1.0f, 2, -1}}},
    {4, Cubic_Index::Any, {{0.7637626f, 0, 1}, {0.6454972f, 4, 1}}},
    {6, Cubic_Index::First, {{0.35355338f, 0, 1}, {-0.9354144f, 4, 1}}},
    {6, Cubic_Index::Second, {{0.8291562f, 2, 1}, {-0.559017f, 6, 1}}},
    {7, Cubic_Index::Any, {{0.7359801f, 2, -1}, {0.6770032f, 6, -1}}},
    {8, Cubic_Index::Any, {{0.7180703f, 0, 1}, {0.3818813f, 4, 1}, {0.5818433f, 8, 1}}},
    {9, Cubic_Index::First, {{0.4330127f, 2, -1}, {-0.9013878f, 6, -1}}},
    {9, Cubic_Index::Second, {{0.8416254f, 4, -1}, {-0.5400617f, 8, -1}}},
    {10, Cubic_Index::First, {{0.41142535f, 0, 1}, {-0.586302f, 4, 1}, {-0.6978389f, 8, 1}}},
    {10, Cubic_Index::Second, {{0.8020157f, 2, 1}, {0.15728822f, 6, 1}, {-0.5762215f, 10, 1}}},
    {12, Cubic_Index::First, {{0.69550264f, 0, 1}, {0.31412554f, 4, 1}, {0.34844953f, 8, 1}, {0.54422796f, 12, 1}}},
    {12, Cubic_Index::Second, {{0.5589794f, 4, 1}, {-0.8062675f, 8, 1}, {0.193584f, 12, 1}}},
    {14, Cubic_Index::Any, {{0.44009644f, 0, 1}, {-0.45768183f, 4, 1}, {-0.4911323f, 8, 1}, {-0.59634846f, 12, 1}}},
    {16, Cubic_Index::First, {{0.6813617f, 0, 1}, {0.275868f, 4, 1}, {0.29048988f, 8, 1}, {0.32756975f, 12, 1}, {0.5176454f, 16, 1}}},
    {16, Cubic_Index::Second, {{0.6370482f, 4, 1}, {-0.32999033f, 8, 1}, {-0.64798075f, 12, 1}, {0.25572816f, 16, 1}}},
    {18, Cubic_Index::First, {{0.45791513f, 0, 1}, {-0.38645598f, 4, 1}, {-0.40209463f, 8, 1}, {-0.43746594f, 12, 1}, {-0.5365715f, 16, 1}}},
    {18, Cubic_Index::Second, {{0.1487275f, 4, 1}, {-0.63774604f, 8, 1}, {0.72334164f, 12, 1}, {-0.21894515f, 16, 1}}},
    {20, Cubic_Index::First, {{0.671415f, 0, 1}, {0.2498262f, 4, 1}, {0.25782847f, 8, 1}, {0.27469334f, 12, 1}, {0.31248918f, 16, 1}, {0.49719957f, 20, 1}}},
    {20, Cubic_Index::Second, {{0.6629954f, 4, 1}, {-0.11295259f, 8, 1}, {-0.4273844f, 12, 1}, {-0.5281043f, 16, 1}, {0.29347435f, 20, 1}}},
};

// Linear scan that returns the first match, so an Any row must stay the only row of its l, or it
// would hide the others. For example, (6, 2) passes over the First row and returns the Second,
// while (4, 1) and (4, 2) return the same row. The pointer refers to the constant table and must
// not be freed.
const Cubic_Row* find_row(int l, int j) {
    const Cubic_Index wanted = j == 1 ? Cubic_Index::First : Cubic_Index::Second;
    for (const Cubic_Row& r : Cubic_Rows)
        if (r.l == l && (r.index == Cubic_Index::Any || r.index == wanted)) return &r;
    // Degrees without a row, such as 1, 2, 5 or 11, end here.
    return nullptr;
}

// The views point at string literals, so they stay valid. The number word in count_line is plain
// text and has to be kept in step with pairs by hand.
struct Group_Pairs {
    std::string_view symbol, header, count_line;
    // Entries are {l, j}. There may be at most 11, the size of the array that pikout_lj_cubic
    // fills; group 23 uses all of them.
    std::vector<std::array<int, 2>> pairs;
};

// The lists stop at l = 10 although Cubic_Rows goes on to 20. Here j is a label, not a running
// number: 432 has {9, 2} without {9, 1}.
const std::vector<Group_Pairs> Cubic_Groups = {
    {"23", " => Allowed cubic harmonics for point group < T, 23 >", " => Eleven coefficients",
     {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1}, {10, 2}}},
    {"m3", " => Allowed cubic harmonics for point group < Th, m3 >", " => Seven coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {6, 2}, {8, 1}, {10, 1}, {10, 2}}},
    {"432", " => Allowed cubic harmonics for point group < O, 432 >", " => Six coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {9, 2}, {10, 1}}},
    {"-43m", " => Allowed cubic harmonics for point group < Td, -43m >", " => Eight coefficients",
     {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}},
    {"m3m", " => Allowed cubic harmonics for point group < Oh, m3m >", " => Five coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}}},
};

} // namespace

// Separates a harmonic that is absent from one whose value happens to be 0, which the evaluators'
// return value cannot do.
bool Cubic_Harmonic_Defined(int l, int j) {
    return find_row(l, j) != nullptr;
}

float Cubic_Harmonic(int l, int j, const std::array<float, 3>& u) {
    const Cubic_Row* row = find_row(l, j);
    if (!row) return 0.0f;
    float sum = 0.0f;
    // Terms are added in table order in float, so reordering a row can change the last digits.
    for (const Cubic_Term& t : row->terms) sum += t.coefficient * Real_Harmonic(l, t.m, t.kind, u);
    return sum;
}

float Cubic_Harmonic_Angles(int l, int j, float theta, float phi) {
    // This limit comes before the lookup: (12, 1) yields 0 here, although Cubic_Harmonic sums four
    // terms for it and Cubic_Harmonic_Defined returns true.
    if (l > 10) return 0.0f;
    const Cubic_Row* row = find_row(l, j);
    if (!row) return 0.0f;
    float sum = 0.0f;
    for (const Cubic_Term& t : row->terms) sum += t.coefficient * Real_Harmonic_Angles(l, t.m, t.kind, theta, phi);
    return sum;
}

// Looks the group up by its exact symbol, after trimming. On a match, only the first count entries
// of pairs are written and later ones keep their old contents; an unknown group leaves both
// outputs untouched.
void pikout_lj_cubic(std::string_view group, std::array<std::array<int, 2>, 11>& pairs, int& count,
                     std::ostream* unit) {
    Reset_Harmonics_Error();
    const std::string_view g = Tessera::trim_view(group);
    for (const Group_Pairs& gp : Cubic_Groups) {
        if (g != gp.symbol) continue;
        count = static_cast<int>(gp.pairs.size());
        for (std::size_t i = 0; i < gp.pairs.size(); ++i) pairs[i] = gp.pairs[i];
        // A null unit skips the listing; pairs and count are already filled by then.
        if (unit) {
            *unit << gp.header << '\n' << gp.count_line << '\n';
            std::string line;
            for (const auto& p : gp.pairs) line += "  (" + Tessera::fmt_I(p[0], 3) + Tessera::fmt_I(p[1], 3) + ")";
            *unit << line << '\n';
        }
        return;
    }
    // Reached only when no symbol matched, since a match returns from inside the loop.
    Err_Harmonics.set(" Wrong cubic point group passed to subroutine: pikout_lj_cubic ");
}

} // namespace TSML_Harmonics
