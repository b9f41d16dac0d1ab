// Set_Bv_Table and the user parameter lines: table values are copied unchanged into both orders of
// each cation-anion pair; user lines fill only cations that no table holds.
#include "bondvalence/bv_parameters.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "bondvalence/bv_tables.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"

namespace TSML_Bond_Valence {

namespace Bv_Detail {

// Finds a species by its symbol, ignoring the case of the word: "o-2" becomes "O-2 " before the
// comparison. Returns a zero-based index or -1. The flag last picks the last match in place of the
// first, which matters only if a symbol occurs twice.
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

// Splits one line and resolves its first two words to species. cation and anion are set only when
// both words are known species, and may be used only when the result is Ready.
Pair_Line Read_User_Pair_Line(Tessera::Error_State& err, const Bv_Conf_Type& a, std::string_view line,
                              std::span<std::string> words, int width, int min_words, std::string_view count_message,
                              bool last, int& count, int& cation, int& anion) {
    // The words are reused from line to line, so they are blanked first; otherwise a short line
    // would still show words of the one before.
    for (auto& s : words) s.assign(static_cast<std::size_t>(width), ' ');
    count = 0;
    TSML_Text_Tools::Split_Words(line, words, count);
    // An empty line is no error, and the caller goes on to the next.
    if (count <= 0) return Pair_Line::Blank;
    if (count < min_words) {
        err.set(count_message);
        return Pair_Line::Failed;
    }
    const int i1 = Word_Species(a, words[0], last);
    const int i2 = Word_Species(a, words[1], last);
    if (i1 < 0 || i2 < 0) {
        err.set("The given Cation or Anion cannot be found in the atom list");
        return Pair_Line::Failed;
    }
    // The cations have the lower indices, so the order of the two words is free. With species FE+3
    // at 0 and O-2 at 2, the line "O-2 FE+3" still gives cation 0 and anion 2.
    cation = std::min(i1, i2);
    anion = std::max(i1, i2);
    // A smaller index beyond the cations means that both words name anions.
    if (cation >= a.N_Cations) {
        err.set("One of the given cations is not found in the atom list");
        return Pair_Line::Failed;
    }
    return Pair_Line::Ready;
}

Pair_Line Read_User_Pair_Line(const Bv_Conf_Type& a, std::string_view line, std::span<std::string> words, int width,
                              int min_words, std::string_view count_message, bool last, int& count, int& cation,
                              int& anion) {
    return Read_User_Pair_Line(Bv_State.Err, a, line, words, width, min_words, count_message, last, count, cation,
                               anion);
}

// The loop shared by user-line readers: layout describes the line, defaults gives the number of
// values and their fallbacks, and apply stores them. It stops at the first failure, and pairs from
// earlier lines stay entered. defaults may hold at most layout.words - 2 values, as the first two
// words are the species.
bool Read_User_Pairs(Tessera::Error_State& err, const Bv_Conf_Type& a, int N_User_Pairs,
                     std::span<const std::string> User_Pairs, const User_Line_Layout& layout,
                     std::span<const float> defaults,
                     const std::function<bool(int cation, int anion, std::span<const float> values)>& apply) {
    // The stated count is cut to the lines really passed; a negative count reads none.
    const int nl = std::min(N_User_Pairs, static_cast<int>(User_Pairs.size()));
    std::vector<std::string> w(static_cast<std::size_t>(layout.words));
    std::vector<float> v(defaults.begin(), defaults.end());
    for (int m = 0; m < nl; ++m) {
        int count = 0, cation = 0, anion = 0;
        const Pair_Line r = Read_User_Pair_Line(err, a, User_Pairs[m], w, layout.width, layout.min_words,
                                                layout.count_message, layout.last, count, cation, anion);
        if (r == Pair_Line::Blank) continue;
        if (r == Pair_Line::Failed) return false;
        // Restored for each line, so that an omitted value takes its default and not the value of
        // the previous line.
        std::copy(defaults.begin(), defaults.end(), v.begin());
        // A line of three words has count 3, so only v[0] is read and v[1] keeps its default.
        // Words beyond the expected values are ignored.
        for (std::size_t k = 0; k < v.size() && static_cast<int>(k) + 2 < count; ++k) {
            if (!Tessera::read_list(w[k + 2], {&v[k]}).ok()) {
                err.set("Error reading the parameters of user pair line " + std::to_string(m + 1) + ": " +
                        Tessera::trim_both(User_Pairs[m]));
                return false;
            }
        }
        if (!apply(cation, anion, v)) return false;
    }
    return true;
}

} // namespace Bv_Detail

// Enters d0, B0 and reference 0 for each line. A line "FE+3 O-2 1.759" stores d0 = 1.759 with the
// default B0 of 0.37.
bool Set_User_Bv_Pairs(Bond_Valence_State& st, const Bv_Conf_Type& a, int N_User_Pairs,
                       std::span<const std::string> User_Pairs) {
    // Cation, anion, d0 and optionally B0.
    static constexpr Bv_Detail::User_Line_Layout layout{5, 10, 3, "Cation-Anion D0,b parameters must be provided",
                                                        false};
    const std::array<float, 2> defaults{0.0f, 0.37f};
    return Bv_Detail::Read_User_Pairs(
        st.Err, a, N_User_Pairs, User_Pairs, layout, defaults, [&](int lo, int hi, std::span<const float> v) {
            // The tables must already be allocated, as Set_Bv_Table does before it calls this.
            // Called too early, it reports an error and writes nothing.
            if (!st.Pair_D0.in_range(lo, hi) || !st.Pair_B0.in_range(lo, hi) || !st.Pair_Ref.in_range(lo, hi)) {
                st.Err.set("The pair tables are not set up for this configuration");
                return false;
            }
            // Both index orders are filled because cost_pass looks pairs up as centre and
            // neighbour, and either may be the cation.
            st.Pair_D0.set_pair(lo, hi, v[0]);
            st.Pair_B0.set_pair(lo, hi, v[1]);
            st.Pair_Ref.set_pair(lo, hi, 0);
            return true;
        });
}

bool Set_User_Bv_Pairs(const Bv_Conf_Type& a, int N_User_Pairs, std::span<const std::string> User_Pairs) {
    return Set_User_Bv_Pairs(Bv_State, a, N_User_Pairs, User_Pairs);
}

// Serves each cation from the soft table when asked, then from the ordinary table, and turns to
// the user lines only when both lack it. Set_Bv_Species must have run first to supply the species.
// Errors go to the state and end the set-up at once, with the pairs entered so far kept.
void Set_Bv_Table(Bond_Valence_State& st, const Bv_Conf_Type& a, std::optional<int> N_User_Pairs,
                  std::span<const std::string> User_Pairs, bool Soft_Option) {
    using namespace TSML_Bv_Tables;
    const int ns = std::min(a.N_Species, static_cast<int>(a.Species.size()));
    if (a.N_Species <= 0 || ns <= 0) {
        st.Err.set(" The number of different species is zero, tables cannot be set");
        return;
    }
    // Sized by species, not by atoms, and refilled on each call, so no pair of an earlier
    // configuration survives.
    st.Pair_D0.allocate(ns, 0.0f);
    st.Pair_B0.allocate(ns, 0.37f);
    st.Pair_Ref.allocate(ns, 0);
    // The thread's loaded copies are loaded and freed as before; the values come from the built tables.
    Load_Bv_Param_Table();
    if (Soft_Option) Load_Soft_Bv_Param_Table();
    const auto& bv_rows = Bv_Param_Table_Rows();
    const auto& soft_rows = Soft_Bv_Param_Table_Rows();

    const int nc = std::min(a.N_Cations, ns);
    for (int c = 0; c < nc; ++c) {
        const std::string& key = a.Species[c];
        int soft_row = Soft_Option ? Find_Soft_Bv_Param(soft_rows, key) : -1;
        // The ordinary table is searched here only if no soft row was found; bv_row = -1 beside a
        // valid soft_row therefore means not searched yet.
        int bv_row = soft_row < 0 ? Find_Bv_Param(bv_rows, key) : -1;
        if (soft_row < 0 && bv_row < 0) {
            if (!N_User_Pairs) {
                st.Err.set(" Cation not found on the internal list: " + key);
                return;
            }
            // The call enters all the user lines, so a second missing cation enters the same
            // values again.
            if (!Set_User_Bv_Pairs(st, a, *N_User_Pairs, User_Pairs)) return;
            continue;
        }
        for (int an = nc; an < ns; ++an) {
            // One column number serves both tables, whose rows hold their values per anion.
            const int k = Bv_Anion_Column(a.Species[an]);
            if (k < 0) {
                st.Err.set(" Anion not found on the internal list: " + a.Species[an]);
                return;
            }
            // A soft row holds no pair with this anion where it gives d0 = B0 = 0 (bonds of valence 0, or a
            // division by zero): the ordinary table's pair serves then, and a pair neither holds is an error.
            const bool soft_pair = soft_row >= 0 && !(soft_rows[static_cast<std::size_t>(soft_row)].R0[k] == 0.0f &&
                                                      soft_rows[static_cast<std::size_t>(soft_row)].B[k] == 0.0f);
            // A gap in the soft row triggers the search skipped above. With a soft pair no
            // ordinary row is needed, hence -1.
            const int plain_row = soft_pair ? -1 : bv_row >= 0 ? bv_row : Find_Bv_Param(bv_rows, key);
            if (soft_pair) {
                const auto& row = soft_rows[static_cast<std::size_t>(soft_row)];
                st.Pair_D0.set_pair(c, an, row.R0[k]);
                st.Pair_B0.set_pair(c, an, row.B[k]);
                st.Pair_Ref.set_pair(c, an, row.Ref[k]);
            } else if (plain_row >= 0 && (soft_row < 0 || bv_rows[static_cast<std::size_t>(plain_row)].D0[k] != 0.0f)) {
                // After a gap in the soft row this point is reached only with a non-zero D0, as
                // zero there means that the ordinary table lacks the pair as well.
                const auto& row = bv_rows[static_cast<std::size_t>(plain_row)];
                st.Pair_D0.set_pair(c, an, row.D0[k]);
                st.Pair_B0.set_pair(c, an, row.B0[k]);
                st.Pair_Ref.set_pair(c, an, row.Ref[k]);
            } else {
                st.Err.set(" No bond-valence parameters for the pair " + Tessera::trim(key) + " - " +
                           Tessera::trim(a.Species[an]));
                return;
            }
        }
    }
    // The pair values were copied into the state, so releasing the loaded tables does not touch
    // them.
    Free_Bv_Param_Table();
    if (Soft_Option) Free_Soft_Bv_Param_Table();
}

// Works on Bv_State, so a failure is found in the error that Reset_Bond_Valence_Error clears.
void Set_Bv_Table(const Bv_Conf_Type& a, std::optional<int> N_User_Pairs, std::span<const std::string> User_Pairs,
                  bool Soft_Option) {
    Set_Bv_Table(Bv_State, a, N_User_Pairs, User_Pairs, Soft_Option);
}

} // namespace TSML_Bond_Valence
