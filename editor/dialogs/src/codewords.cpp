// Codeword arithmetic, refine states and the group scans over the engine state.
#include "orvex/codewords.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "refine/codes/param_codes.hpp"
#include "refine/controlfile/param_names.hpp"

namespace orvex {

namespace {

// The parameter number of a codeword as the engine splits it (so that a codeword of 19.5 is parameter
// 1 with multiplier 9.5 here as in the run).
int number_of(float c) {
    // Both signs of a codeword give the same number, so 20.5 and -21.0 both belong to parameter 2.
    // Number 0 means that no parameter number is assigned.
    return refine::Split_Codeword(c).number;
}

// Every stored codeword of the four groups, in the sharing count's order: per phase its atoms then its
// vectors; per pattern the profile codewords of each phase then the pattern's globals.
template <class F>
void for_each_stored_code(const refine::Engine_State& st, F&& f) {
    const auto& C = st.Ctl;
    const int nph = std::min(C.NPHASE, st.Ph.Nat.extent(1));
    const int natp = st.At.Atom_Mult.allocated() ? st.At.Atom_Mult.extent(2) : 0;
    const int nats = st.At.Atom_Mult.allocated() ? st.At.Atom_Mult.extent(1) : 0;
    // Atoms of all phases lie in one run of rows, and first counts the rows of the phases already
    // passed. With 3 atoms in phase 1 and 2 in phase 2, the second phase reads rows 4 and 5.
    int first = 0;
    for (int q = 1; q <= nph; ++q) {
        const int nat = st.Ph.Nat(q);
        for (int i = 1; i <= nat && first + i <= nats; ++i)
            for (int k = 1; k <= natp; ++k) f(st.At.Atom_Mult(first + i, k));
        // A negative atom count adds nothing, so the next phase's offset never moves backwards.
        first += std::max(nat, 0);
        const int nvk = std::min(st.Ph.Nvk(q), st.Ph.Prop_Vec_Mult.allocated() ? st.Ph.Prop_Vec_Mult.extent(2) : 0);
        for (int v = 1; v <= nvk; ++v)
            for (int c = 1; c <= 3; ++c) f(st.Ph.Prop_Vec_Mult(q, v, c));
    }
    // An unallocated table gives an extent of 0, so its loops do not run and its elements are not
    // touched.
    const int npat = std::min(C.Num_Patterns, st.Pat.Glb_Mult.allocated() ? st.Pat.Glb_Mult.extent(2) : 0);
    const int mpar = st.PP.Prof_Mult.allocated() ? st.PP.Prof_Mult.extent(2) : 0;
    const int ngl = st.Pat.Glb_Mult.allocated() ? st.Pat.Glb_Mult.extent(1) : 0;
    for (int n = 1; n <= npat; ++n) {
        for (int q = 1; q <= nph; ++q)
            for (int k = 1; k <= mpar; ++k) f(st.PP.Prof_Mult(q, k, n));
        for (int k = 1; k <= ngl; ++k) f(st.Pat.Glb_Mult(k, n));
    }
}

// The count includes the codeword being asked about when that one is stored. Callers rule out p =
// 0 first, since it would match every codeword without a number.
int sharing_count(const refine::Engine_State& st, int p) {
    int count = 0;
    for_each_stored_code(st, [&](float d) {
        if (number_of(d) == p) ++count;
    });
    return count;
}

} // namespace

float Make_Codeword(int n, float m) {
    // The sign comes from m alone and covers the whole sum: n = 3 with m = -0.5 gives 30.5,
    // returned as -30.5.
    const float v = 10.0f * static_cast<float>(n) + std::fabs(m);
    return m < 0.0f ? -v : v;
}

void Split_Codeword(float c, int& n, float& m) {
    const refine::Split_Codeword_Result r = refine::Split_Codeword(c);
    n = r.number;
    m = r.mult;
}

int Count_Shared_Codes(const refine::Engine_State& st, float c) {
    const int p = number_of(c);
    if (p == 0) return -1;
    // Takes out c itself, so c must already be among the stored codewords for the result to mean
    // the others.
    return sharing_count(st, p) - 1;
}

std::string Code_State_Of(float c, int sharing) {
    const float a = std::fabs(c);
    if (a <= 0.001f) return "fixed";
    if (std::fabs(a - 1.0f) <= 0.001f) return "refin";
    if (number_of(c) == 0) return "refin";
    // sharing counts c too, so 2 means one other holder: 21.0 and 20.5 both stored give "refco",
    // 21.0 alone gives "refin".
    return sharing >= 2 ? "refco" : "refin";
}

std::string Code_State_Text(const refine::Engine_State& st, float c) {
    const float a = std::fabs(c);
    // These cases do not depend on sharing, so the scan of the whole model is skipped.
    if (a <= 0.001f || std::fabs(a - 1.0f) <= 0.001f || number_of(c) == 0) return Code_State_Of(c, 0);
    return Code_State_Of(c, sharing_count(st, number_of(c)));
}

int State_Colour(std::string_view state) {
    // 255 is pure red; 16711680 is 65536 * 255, pure blue.
    if (state == "refco") return 255;
    if (state == "refin") return 16711680;
    if (state == "fixed") return 0;
    return -1;
}

void Scan_Group_Codes(const refine::Engine_State& st, std::string_view group, Group_Names& names) {
    std::string g;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char ch : group.substr(0, 2)) g += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto& C = st.Ctl;
    std::vector<std::string> list;
    // Only numbered codewords are listed: a plain 1.0 shows as "refin" in a cell but has number 0
    // and is left out here.
    auto counted = [](float d) { return number_of(d) != 0; };
    const int nph = std::min(C.NPHASE, st.Ph.Nat.extent(1));
    const int npat = std::min(C.Num_Patterns, st.Pat.Glb_Mult.extent(2));
    int* count = nullptr;
    std::vector<std::string>* target = nullptr;
    if (g == "gl") {
        count = &names.Glb_Count;
        target = &names.Glb_Names;
        for (int n = 1; n <= npat; ++n)
            for (int k = 1; k <= st.Pat.Glb_Mult.extent(1); ++k)
                if (counted(st.Pat.Glb_Mult(k, n))) list.push_back(refine::Global_Param_Name(st, k, n));
    } else if (g == "xl") {
        count = &names.Xl_Count;
        target = &names.Xl_Names;
        int first = 0;
        for (int q = 1; q <= nph; ++q) {
            for (int i = 1; i <= st.Ph.Nat(q) && first + i <= st.At.Atom_Mult.extent(1); ++i)
                for (int k = 1; k <= st.At.Atom_Mult.extent(2); ++k)
                    if (counted(st.At.Atom_Mult(first + i, k)))
                        list.push_back(refine::Atom_Param_Name(st, first + i, k, q));
            first += std::max(st.Ph.Nat(q), 0);
        }
    } else if (g == "pa") {
        count = &names.Par_Count;
        target = &names.Par_Names;
        for (int n = 1; n <= npat; ++n)
            for (int q = 1; q <= nph; ++q)
                for (int k = 1; k <= st.PP.Prof_Mult.extent(2); ++k)
                    if (counted(st.PP.Prof_Mult(q, k, n))) list.push_back(refine::Profile_Param_Name(st, q, k, n));
    } else if (g == "nv") {
        count = &names.Nvk_Count;
        target = &names.Nvk_Names;
        for (int q = 1; q <= nph; ++q)
            for (int v = 1; v <= std::min(st.Ph.Nvk(q), st.Ph.Prop_Vec_Mult.extent(2)); ++v)
                for (int c = 1; c <= 3; ++c)
                    if (counted(st.Ph.Prop_Vec_Mult(q, v, c))) list.push_back(refine::Pvk_Param_Name(q, v, c));
    } else {
        // Returns before count and target are dereferenced, as both are still null here.
        return;
    }
    *count = static_cast<int>(list.size());
    if (!list.empty()) *target = std::move(list);
}

void Release_Group_Names(Group_Names& names) {
    names.Glb_Names.clear();
    names.Xl_Names.clear();
    names.Par_Names.clear();
    names.Nvk_Names.clear();
}

Field_Pair Make_Field_Pair(const refine::Engine_State& st, float value, float code) {
    // The state is worked out once, here; a later change of code or of the model does not update
    // it, and ticked() reads only the state.
    return {value, code, Code_State_Text(st, code)};
}

// toggle_code is updated in place. Clearing zeroes it, so ticking again gives 1.0 and not the
// earlier codeword; ticking with 25.5 still in it keeps 25.5.
std::string Toggle_State(bool ticked, float& toggle_code) {
    if (!ticked) {
        toggle_code = 0.0f;
    } else if (std::fabs(toggle_code) < 0.001f) {
        toggle_code = 1.0f;
    }
    // A sharing count of 0 keeps "refco" from appearing on a click, even for a number that others
    // carry.
    return Code_State_Of(toggle_code, 0);
}

float Get_Refine_Check(bool ticked, float code) {
    if (!ticked) return 0.0f;
    // A magnitude below 0.001 counts as fixed, so 0.0005 becomes 1.0, while -20.5 passes through
    // with its sign.
    if (std::fabs(code) < 0.001f) return 1.0f;
    return code;
}

} // namespace orvex
