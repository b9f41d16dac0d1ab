// The store of refinable parameters: allocation, registration with its capacity check, removal of one
// position, and the compact listing.
#include "codes/code_store.hpp"

#include <algorithm>

#include "math/fortran_format.hpp"

namespace TSML_Code_Parser {

// Both a first allocation and a full reset, since assign overwrites every element. With n zero or
// negative the capacity becomes 0 and the next registration fails.
void Alloc_Refinable_Vectors(Code_Parser_State& s, int n) {
    const std::size_t m = n > 0 ? static_cast<std::size_t>(n) : 0;
    s.Refinable_Values.assign(m, 0.0f);
    s.Refinable_Sigmas.assign(m, 0.0f);
    s.Refinable_Shifts.assign(m, 0.0f);
    s.Refinable_Names.assign(m, FixedText<20>());
    s.Refinable_Bounds.assign(m, {0.0f, 0.0f, 0.0f});
    s.Refinable_Bcond.assign(m, 0);
    s.Refinable_Owner.assign(m, 0);
    s.Refinable_Capacity = static_cast<int>(m);
    // The old parameters are gone with their vectors: counting them on would leave phantom entries.
    s.Refinable_Count = 0;
    s.Constraint_Count = 0;
}

// Returns the 1-based number that a field stores as its code, or 0 with the error set when the
// store is full. 0 is also the code of an unrefined field, so it never names a parameter.
int Register_Refinable_Parameter(Code_Parser_State& s, float value, std::string_view name, const Code_Bounds& b,
                                 int owner) {
    const int cap = std::min<int>(s.Refinable_Capacity, static_cast<int>(s.Refinable_Values.size()));
    if (s.Refinable_Count < 0 || s.Refinable_Count >= cap) {
        Code_Parser_Error.set("Refinable parameters exceed the capacity of the store: " +
                              Tessera::trim(name.substr(0, std::min<std::size_t>(name.size(), 20))));
        return 0;
    }
    // Numbers start at 1 and vector positions at 0: with 4 parameters held, the new one is number
    // 5 at index 4.
    const int p = ++s.Refinable_Count;
    const std::size_t i = static_cast<std::size_t>(p - 1);
    s.Refinable_Values[i] = value;
    s.Refinable_Names[i] = name;
    s.Refinable_Bounds[i] = {b.Lower, b.Upper, b.Step};
    s.Refinable_Bcond[i] = b.Bcond;
    s.Refinable_Owner[i] = owner;
    return p;
}

// Only the store is renumbered here. The codes held by objects must be lowered by the caller, as
// Remove_Code and Tie_Code do in their walk just before this call. A number outside
// 1..Refinable_Count is ignored without an error.
void Delete_Refinable_Parameter(Code_Parser_State& s, int n) {
    if (n < 1 || n > s.Refinable_Count || s.Refinable_Count > static_cast<int>(s.Refinable_Values.size())) return;
    const auto move_down = [&](auto& v) {
        // With n = 2 and 5 parameters, indices 2..4 move to 1..3 and index 4 is then blanked. The
        // count is lowered last because both this range and the blanked position are computed from
        // it.
        std::move(v.begin() + n, v.begin() + s.Refinable_Count, v.begin() + (n - 1));
    };
    move_down(s.Refinable_Values);
    move_down(s.Refinable_Names);
    move_down(s.Refinable_Bounds);
    move_down(s.Refinable_Bcond);
    move_down(s.Refinable_Owner);
    const std::size_t last = static_cast<std::size_t>(s.Refinable_Count - 1);
    s.Refinable_Values[last] = 0.0f;
    s.Refinable_Names[last].clear();
    s.Refinable_Bounds[last] = {0.0f, 0.0f, 0.0f};
    s.Refinable_Bcond[last] = 0;
    s.Refinable_Owner[last] = 0;
    --s.Refinable_Count;
}

// held is indexed by parameter number, so slot 0 is unused. For c = 3 of 5 parameters, held[4] and
// held[5] must both be set; for the last parameter the range is empty and the answer is true. A
// held vector too short for the range counts as a refusal. c must be at least 1, as the message
// reads the name at c - 1.
bool Later_Parameters_Held(const Code_Parser_State& s, int c, const std::vector<char>& held) {
    const std::size_t from = static_cast<std::size_t>(c) + 1;
    const std::size_t to = static_cast<std::size_t>(std::max(s.Refinable_Count, c)) + 1;
    if (to <= held.size() && std::find(held.begin() + static_cast<long>(from), held.begin() + static_cast<long>(to), 0) ==
                                 held.begin() + static_cast<long>(to))
        return true;
    Code_Parser_Error.set("Parameter cannot be removed, later parameters belong to another object: " +
                          s.Refinable_Names[static_cast<std::size_t>(c - 1)].trimmed());
    return false;
}

void Write_Refinable_Vectors(const Code_Parser_State& s, std::ostream& out) {
    if (s.Refinable_Count < 1) return;
    out << " \n" << " => Number of Refinable Parameters: " << Tessera::fmt_I(s.Refinable_Count, 5) << "\n \n";
    for (int i = 1; i <= s.Refinable_Count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // The four f14.5 columns are the value followed by lower bound, upper bound and step.
        const auto& b = s.Refinable_Bounds[k];
        for (const auto& r : Tessera::write_format("(i6,5x,a,4f14.5,i4,i6)",
                                                   {i, s.Refinable_Names[k].str(), s.Refinable_Values[k], b[0], b[1],
                                                    b[2], s.Refinable_Bcond[k], s.Refinable_Owner[k]})
                                 .records)
            out << r << '\n';
    }
}

} // namespace TSML_Code_Parser
