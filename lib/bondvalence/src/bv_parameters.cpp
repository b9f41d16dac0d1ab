// Set_Bv_Table and the user parameter lines: table values are copied unchanged into both orders of
// each cation-anion pair; user lines fill only cations that no table holds.
#include "bondvalence/bv_parameters.hpp"

#include <algorithm>
#include <array>

#include "bondvalence/bv_tables.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"

namespace TSML_Bond_Valence {

namespace Bv_Detail {

int Word_Species(const Bv_Conf_Type& a, std::string_view word, bool last) {
    const std::string key = TSML_Text_Tools::Upper_Case(Tessera::fixed(word, 4));
    int found = -1;
    const int n = std::min(a.N_Species, static_cast<int>(a.Species.size()));
    for (int l = 0; l < n; ++l) {
        if (Tessera::fixed_equal(a.Species[l], key)) {
            found = l;
            if (!last) break;
        }
    }
    return found;
}

Pair_Line Read_User_Pair_Line(const Bv_Conf_Type& a, std::string_view line, std::span<std::string> words, int width,
                              int min_words, std::string_view count_message, bool last, int& count, int& cation,
                              int& anion) {
    auto& st = Bv_State;
    for (auto& s : words) s.assign(static_cast<std::size_t>(width), ' ');
    count = 0;
    TSML_Text_Tools::Split_Words(line, words, count);
    if (count <= 0) return Pair_Line::Blank;
    if (count < min_words) {
        st.Err.set(count_message);
        return Pair_Line::Failed;
    }
    const int i1 = Word_Species(a, words[0], last);
    const int i2 = Word_Species(a, words[1], last);
    if (i1 < 0 || i2 < 0) {
        st.Err.set("The given Cation or Anion cannot be found in the atom list");
        return Pair_Line::Failed;
    }
    cation = std::min(i1, i2);
    anion = std::max(i1, i2);
    if (cation >= a.N_Cations) {
        st.Err.set("One of the given cations is not found in the atom list");
        return Pair_Line::Failed;
    }
    return Pair_Line::Ready;
}

} // namespace Bv_Detail

bool Set_User_Bv_Pairs(const Bv_Conf_Type& a, int N_User_Pairs, std::span<const std::string> User_Pairs) {
    auto& st = Bv_State;
    const int nl = std::min(N_User_Pairs, static_cast<int>(User_Pairs.size()));
    for (int m = 0; m < nl; ++m) {
        std::array<std::string, 5> w;
        int ic = 0, lo = 0, hi = 0;
        const Bv_Detail::Pair_Line r = Bv_Detail::Read_User_Pair_Line(
            a, User_Pairs[m], w, 10, 3, "Cation-Anion D0,b parameters must be provided", false, ic, lo, hi);
        if (r == Bv_Detail::Pair_Line::Blank) continue;
        if (r == Bv_Detail::Pair_Line::Failed) return false;
        float d0 = 0.0f, b0 = 0.37f;
        bool ok = Tessera::read_list(w[2], {&d0}).ok();
        if (ok && ic > 3) ok = Tessera::read_list(w[3], {&b0}).ok();
        if (!ok) {
            st.Err.set("Error reading the parameters of user pair line " + std::to_string(m + 1) + ": " +
                       Tessera::trim_both(User_Pairs[m]));
            return false;
        }
        if (!st.Pair_D0.in_range(lo, hi) || !st.Pair_B0.in_range(lo, hi) || !st.Pair_Ref.in_range(lo, hi)) {
            st.Err.set("The pair tables are not set up for this configuration");
            return false;
        }
        st.Pair_D0.set_pair(lo, hi, d0);
        st.Pair_B0.set_pair(lo, hi, b0);
        st.Pair_Ref.set_pair(lo, hi, 0);
    }
    return true;
}

void Set_Bv_Table(const Bv_Conf_Type& a, std::optional<int> N_User_Pairs, std::span<const std::string> User_Pairs,
                  bool Soft_Option) {
    using namespace TSML_Bv_Tables;
    auto& st = Bv_State;
    const int ns = std::min(a.N_Species, static_cast<int>(a.Species.size()));
    if (a.N_Species <= 0 || ns <= 0) {
        st.Err.set(" The number of different species is zero, tables cannot be set");
        return;
    }
    st.Pair_D0.allocate(ns, 0.0f);
    st.Pair_B0.allocate(ns, 0.37f);
    st.Pair_Ref.allocate(ns, 0);
    Load_Bv_Param_Table();
    if (Soft_Option) Load_Soft_Bv_Param_Table();

    const int nc = std::min(a.N_Cations, ns);
    for (int c = 0; c < nc; ++c) {
        const std::string& key = a.Species[c];
        int soft_row = Soft_Option ? Find_Soft_Bv_Param(key) : -1;
        int bv_row = soft_row < 0 ? Find_Bv_Param(key) : -1;
        if (soft_row < 0 && bv_row < 0) {
            if (!N_User_Pairs) {
                st.Err.set(" Cation not found on the internal list: " + key);
                return;
            }
            if (!Set_User_Bv_Pairs(a, *N_User_Pairs, User_Pairs)) return;
            continue;
        }
        for (int an = nc; an < ns; ++an) {
            const int k = Bv_Anion_Column(a.Species[an]);
            if (k < 0) {
                st.Err.set(" Anion not found on the internal list: " + a.Species[an]);
                return;
            }
            if (soft_row >= 0) {
                const auto& row = (*Soft_Bv_Param_Table)[static_cast<std::size_t>(soft_row)];
                st.Pair_D0.set_pair(c, an, row.R0[k]);
                st.Pair_B0.set_pair(c, an, row.B[k]);
                st.Pair_Ref.set_pair(c, an, row.Ref[k]);
            } else {
                const auto& row = (*Bv_Param_Table)[static_cast<std::size_t>(bv_row)];
                st.Pair_D0.set_pair(c, an, row.D0[k]);
                st.Pair_B0.set_pair(c, an, row.B0[k]);
                st.Pair_Ref.set_pair(c, an, row.Ref[k]);
            }
        }
    }
    Free_Bv_Param_Table();
    if (Soft_Option) Free_Soft_Bv_Param_Table();
}

} // namespace TSML_Bond_Valence
