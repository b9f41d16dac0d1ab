// Lattice letters, centring translations and lattice detection. The letter routines write a working
// lattice (this thread's Work_State unless one is given), which Set_SpaceGroup copies into the record.
#include "symmetry/lattices.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "math/checked.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/group_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/seitz12.hpp"
#include "symmetry/symmetry_error.hpp"

namespace TSML_Symmetry {

namespace {

// The number is written out in the text while the tests use Max_Lattice_Points - 1, so a change of
// that constant needs a change here too.
constexpr const char* Too_Many_Vectors = " Too many lattice centring vectors (more than 191)";
// Mostly a limit on the sum over three components, not on each one. A third written as 0.3333 is
// off by about 0.00003, so three such components stay well below it.
constexpr float Vector_Tolerance = 0.0006f;

// The letter F of a symbol lists its vectors in this order, unlike Centring_Table_F.
constexpr std::array<Vec3f, 3> Symbol_F_Vectors{{{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}}};

// The letter of a symbol: its first character that is neither a blank nor a minus sign.
char symbol_letter(std::string_view symbol) {
    for (char c : symbol)
        if (c != ' ' && c != '-') return c;
    // An empty or blank symbol yields a blank, which trans_from_symbol reports as a wrong lattice
    // symbol.
    return ' ';
}

// Fills slots from 1 on and counts slot 0 as well, so F gives a count of 4. The caller must have
// put the null vector in slot 0 and kept the list within Max_Lattice_Points - 1.
void set_work_letter(Symmetry_Work_State& w, char c, int code, std::span<const Vec3f> vectors) {
    w.Work_Lattice_Letter = std::string_view(&c, 1);
    w.Work_Lattice_Code = code;
    w.Work_Lattice_Count = 1 + int(vectors.size());
    for (std::size_t k = 0; k < vectors.size(); ++k) w.Work_Centring_Vectors[k + 1] = vectors[k];
}

// Clears the error, resets the state to the null vector alone, then lets the letter choose the
// vectors. On failure the count stays 1 and the offending letter is stored as it was given.
void trans_from_symbol(Symmetry_Work_State& w, std::string_view symbol, bool z_allowed, int n,
                       std::span<const Vec3f> vectors) {
    Reset_Symmetry_Error();
    const char c = symbol_letter(symbol);
    w.Work_Centring_Vectors[0] = {0, 0, 0};
    w.Work_Lattice_Count = 1;
    const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    switch (u) {
    case 'P': set_work_letter(w, 'P', 1, {}); return;
    // subspan(1) passes over the first table entry, because slot 0 has been filled above.
    case 'A': set_work_letter(w, 'A', 2, std::span(Centring_Table_A).subspan(1)); return;
    case 'B': set_work_letter(w, 'B', 3, std::span(Centring_Table_B).subspan(1)); return;
    case 'C': set_work_letter(w, 'C', 4, std::span(Centring_Table_C).subspan(1)); return;
    case 'I': set_work_letter(w, 'I', 5, std::span(Centring_Table_I).subspan(1)); return;
    case 'R': set_work_letter(w, 'R', 6, std::span(Centring_Table_R).subspan(1)); return;
    case 'F': set_work_letter(w, 'F', 7, Symbol_F_Vectors); return;
    case 'Z':
    case 'X':
        // X is accepted as another spelling of Z and stored as Z with code 8. The number of
        // vectors is the smaller of n and the span's size, and a negative n counts as zero.
        if (z_allowed) {
            const int m = std::max(0, std::min<int>(n, int(vectors.size())));
            if (m > Max_Lattice_Points - 1) {
                w.Work_Lattice_Letter = std::string_view(&c, 1);
                Err_Symmetry.set(Too_Many_Vectors);
                return;
            }
            set_work_letter(w, 'Z', 8, vectors.first(std::size_t(m)));
            return;
        }
        w.Work_Lattice_Letter = std::string_view(&c, 1);
        Err_Symmetry.set("Unconventional Lattice Symbol Z needs centring vectors");
        return;
    default:
        w.Work_Lattice_Letter = std::string_view(&c, 1);
        Err_Symmetry.set(std::string("Wrong Lattice Symbol ") + c);
        return;
    }
}

float abs_sum(const Vec3f& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

// No wrapping at the cell edge: components 0 and 1 count as different, so compare folded vectors.
// A NaN makes the result false.
bool within(const Vec3f& a, const Vec3f& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < Vector_Tolerance;
}

bool within_any(const Vec3f& a, std::span<const Vec3f> set) {
    for (const Vec3f& b : set)
        if (within(a, b)) return true;
    return false;
}

// How many multiples of a vector are worth trying: the largest rounded 1/c over the components
// that are not zero. For (2/3, 1/3, 1/3) the values are 2, 3 and 3, so the bound is 3. A null
// vector gives 0.
int multiple_bound(const Vec3f& v) {
    int b = 0;
    bool any = false;
    for (float c : v)
        if (std::fabs(c) > Vector_Tolerance) {
            const int k = Tessera::nint32(1.0f / c);
            b = any ? std::max(b, k) : k;
            any = true;
        }
    return b;
}

} // namespace

// Without a vector list Z and X are refused, since nothing could define them.
void Lattice_Trans_From_Symbol(std::string_view symbol) { trans_from_symbol(Work_State, symbol, false, 0, {}); }

// The only difference from the form without vectors is that Z and X are accepted; for the other
// letters the list is ignored.
void Lattice_Trans_From_Symbol(std::string_view symbol, int n, std::span<const Vec3f> vectors) {
    trans_from_symbol(Work_State, symbol, true, n, vectors);
}

void Lattice_Trans_From_Symbol(std::string_view symbol, Symmetry_Work_State& State) {
    trans_from_symbol(State, symbol, false, 0, {});
}

void Lattice_Trans_From_Symbol(std::string_view symbol, int n, std::span<const Vec3f> vectors,
                               Symmetry_Work_State& State) {
    trans_from_symbol(State, symbol, true, n, vectors);
}

// Same call as Lattice_Trans_From_Symbol with the symbol alone, so it also clears Err_Symmetry and
// overwrites this thread's working lattice.
void Centring_Vectors_From_Letter(std::string_view symbol) { trans_from_symbol(Work_State, symbol, false, 0, {}); }

// Compares whole twelfths, so small rounding errors in the floats do not matter. The null
// translation passes even with an empty centring list.
bool Is_Lattice_Translation_12(const Vec3f& t, std::span<const Vec3f> centring) {
    const Vec3i s = Twelfths_Of(t);
    if (s == std::array<int, 3>{0, 0, 0}) return true;
    for (const Vec3f& c : centring)
        if (s == Twelfths_Of(c)) return true;
    return false;
}

int Lattice_Type_From_Ops(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int n,
                          std::span<const Rot3> rotations, std::span<const Vec3f> translations,
                          Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre, Tessera::FixedText<1>& Lattice_Letter,
                          std::optional<std::string_view> Given_Letter) {
    return Lattice_Type_From_Ops(Crystal_System, Centric_Code, Lattice_Code, n, rotations, translations, Lattice_Symbol,
                                 Centre, Lattice_Letter, Given_Letter, Work_State);
}

// Collects the translations of identity rotations, derives the lattice from them, then looks for
// an inversion and lastly asks for the crystal system. Returns the 1-based number of the operator
// that decided Centric_Code, or 0 if there is no inversion or the lattice step failed.
// Centric_Code ends as 1 without an inversion, 2 with a centre at the origin and 0 with a centre
// elsewhere.
int Lattice_Type_From_Ops(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int n,
                          std::span<const Rot3> rotations, std::span<const Vec3f> translations,
                          Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre, Tessera::FixedText<1>& Lattice_Letter,
                          std::optional<std::string_view> Given_Letter, Symmetry_Work_State& State) {
    // Limits n to both spans, so the loops below can index either one.
    n = std::max(0, std::min({n, int(rotations.size()), int(translations.size())}));
    Crystal_System = 0;
    Centric_Code = 1;
    Lattice_Code = 0;
    Centre = {0, 0, 0};
    Lattice_Symbol.clear();
    Lattice_Letter = Given_Letter ? *Given_Letter : std::string_view(" ");

    std::vector<Vec3f> pure;
    char letter = ' ';
    // A non-blank letter only switches the recognition off: the result is then P or Z, depending
    // on whether pure translations exist, and not the letter given.
    const bool given = Given_Letter && Tessera::len_trim(*Given_Letter) > 0;
    if (given) {
        if (n >= 2)
            for (int k = 1; k < n; ++k)
                if (rotations[k] == Identity_Rotation) pure.push_back(translations[k]);
        letter = pure.empty() ? 'P' : 'Z';
        Lattice_Code = pure.empty() ? 1 : 8;
    } else {
        // Flags A B C I R F and "other", in the order in which they overwrite the letter.
        std::array<bool, 7> flag{};
        for (int k = 0; k < n; ++k) {
            if (rotations[k] != Identity_Rotation) continue;
            std::array<int, 3> v{};
            for (int i = 0; i < 3; ++i) v[i] = Tessera::nint32(12.0f * translations[k][i]);
            if (v == std::array<int, 3>{0, 0, 0}) continue;
            pure.push_back(translations[k]);
            int hit = 6;
            for (int e = 0; e < 6; ++e)
                if (v == Centring_Twelfths[e]) {
                    // Entries 4 and 5 of the table share one flag, so either of them leads to R.
                    hit = e == 5 ? 4 : e;
                    break;
                }
            flag[hit] = true;
        }
        // Two face centrings imply the third: (0, 1/2, 1/2) plus (1/2, 0, 1/2) is (1/2, 1/2, 0)
        // after folding. The single letters are therefore replaced by F.
        if (int(flag[0]) + int(flag[1]) + int(flag[2]) >= 2) {
            flag[0] = flag[1] = flag[2] = flag[3] = false;
            flag[5] = true;
        } else {
            letter = 'P';
            Lattice_Code = 1;
        }
        // The last flag set wins, so one unlisted translation turns the result into Z. f + 2 gives
        // the lattice code: A is 2, F is 7, Z is 8.
        for (int f = 0; f < 7; ++f)
            if (flag[f]) {
                letter = "ABCIRFZ"[f];
                Lattice_Code = f + 2;
            }
    }
    if (letter == ' ') {
        Err_Symmetry.set(" Lattice Type couldn't be determined");
        return 0;
    }
    Lattice_Letter = std::string_view(&letter, 1);
    if (int(pure.size()) > Max_Lattice_Points - 1) {
        Err_Symmetry.set(Too_Many_Vectors);
        return 0;
    }
    // The collected translations matter only for Z; the other letters take their vectors from the
    // tables. The call clears Err_Symmetry first, so a flag seen afterwards was raised by it.
    Lattice_Trans_From_Symbol(std::string_view(&letter, 1), int(pure.size()), pure, State);
    if (Err_Symmetry.Err_Flag) return 0;

    // An inversion whose translation is a lattice translation puts a centre at the origin.
    const auto& w = State;
    // A view into State, not a copy, with the null vector included.
    const std::span<const Vec3f> lattice =
        std::span<const Vec3f>(w.Work_Centring_Vectors).first(std::size_t(w.Work_Lattice_Count));
    int deciding = 0;
    // An inversion on a lattice translation settles the matter and ends the search. Until one
    // turns up, each inversion replaces the previous one, so the last decides.
    for (int k = 0; k < n; ++k) {
        if (rotations[k] != Inversion_Rotation) continue;
        if (Is_Lattice_Translation_12(translations[k], lattice)) {
            Centric_Code = 2;
            Centre = {0, 0, 0};
            deciding = k + 1;
            break;
        }
        Centric_Code = 0;
        // The operator -x + t leaves x = t/2 in place, so t = (1/2, 1/2, 0) puts the centre at
        // (1/4, 1/4, 0).
        for (int i = 0; i < 3; ++i) Centre[i] = 0.5f * translations[k][i];
        deciding = k + 1;
    }

    // A local copy keeps Crystal_System at 0 if the call below reports an error.
    int code = Crystal_System;
    char family = ' ';
    Crystal_System_Of_Rotations(n, rotations, code, family);
    if (Err_Symmetry.Err_Flag) return deciding;
    Crystal_System = code;
    const char sym[2] = {family, Lattice_Code_Letters[Lattice_Code - 1]};
    Lattice_Symbol = std::string_view(sym, 2);
    return deciding;
}

// Removes nulls and repeats, completes the list under addition within the cell, then names the
// lattice from the size and content of the result. count and vectors return the completed list
// without the null vector. Err_Symmetry is set on overflow but not cleared on entry, so the caller
// has to clear it.
void Lattice_Letter_From_Vectors(int& count, std::vector<Vec3f>& vectors, char& letter) {
    letter = 'P';
    int n = std::max(0, std::min<int>(count, int(vectors.size())));
    if (n == 0) {
        count = 0;
        vectors.clear();
        return;
    }
    std::vector<Vec3f> work(vectors.begin(), vectors.begin() + n);
    // Repeats are set to null instead of erased, which keeps the indices steady; the filter below
    // then removes them. The first of equal vectors stays. Nothing is folded here, so two vectors
    // a whole cell apart both remain.
    for (int k = 0; k + 1 < n; ++k) {
        if (abs_sum(work[k]) < Vector_Tolerance) continue;
        for (int m = k + 1; m < n; ++m)
            if (within(work[m], work[k])) work[m] = {0, 0, 0};
    }
    // A vector with a non-finite component describes no translation: it goes with the nulls.
    vectors.clear();
    for (const Vec3f& v : work)
        if (std::isfinite(abs_sum(v)) && abs_sum(v) >= Vector_Tolerance) vectors.push_back(v);
    if (int(vectors.size()) > Max_Lattice_Points - 1) {
        // The shortened list is returned with the letter Z, without being completed.
        vectors.resize(Max_Lattice_Points - 1);
        count = int(vectors.size());
        letter = 'Z';
        Err_Symmetry.set(Too_Many_Vectors);
        return;
    }
    // Runs parallel to vectors: whatever is appended to one must be appended to the other, as the
    // loops index both with f and m.
    std::vector<int> bound;
    for (const Vec3f& v : vectors) bound.push_back(multiple_bound(v));

    bool added = true;
    // Passes repeat until one adds nothing. This ends because only new vectors are added and their
    // number is capped.
    while (added) {
        added = false;
        const int e = int(vectors.size());
        for (int f = 0; f < e; ++f) {
            const int last = int(vectors.size());
            // Starting at f is enough, since the sum is symmetric, and m = f supplies the plain
            // multiples. From (2/3, 1/3, 1/3) alone, twice the vector folds to (1/3, 2/3, 2/3),
            // which completes R. Vectors are reached by index because push_back may move the
            // storage.
            for (int m = f; m < last; ++m)
                for (int i = 0; i <= bound[f]; ++i)
                    for (int j = 0; j <= bound[m]; ++j) {
                        Vec3f w{};
                        for (int c = 0; c < 3; ++c) w[c] = float(i) * vectors[f][c] + float(j) * vectors[m][c];
                        for (float& c : w) c = TSML_Maths::Fold_To_Cell(c);
                        // Drops i = j = 0 and every sum that folds back to the origin.
                        if (abs_sum(w) < Vector_Tolerance) continue;
                        // Rounding can leave a whole cell just below 1: three times 0.3333 is
                        // 0.9999, not 0. Without this test it would enter the list as a false new
                        // vector. The limit is 1 minus Vector_Tolerance.
                        if (w[0] > 0.9994f || w[1] > 0.9994f || w[2] > 0.9994f) continue;
                        if (within_any(w, vectors)) continue;
                        // Tested before the append, so the list cannot outgrow the limit; what has
                        // been found so far is returned as Z.
                        if (int(vectors.size()) >= Max_Lattice_Points - 1) {
                            count = int(vectors.size());
                            letter = 'Z';
                            Err_Symmetry.set(Too_Many_Vectors);
                            return;
                        }
                        vectors.push_back(w);
                        bound.push_back(multiple_bound(w));
                        added = true;
                    }
        }
    }
    // The null vector is not counted, so I, A, B and C have one vector, R two and F three. Input
    // with only the A and B vectors has gained the C vector by now and is named F.
    n = int(vectors.size());
    count = n;
    auto near_any = [](const Vec3f& v, std::initializer_list<Vec3f> refs) {
        for (const Vec3f& r : refs)
            if (within(v, r)) return true;
        return false;
    };
    if (n == 0) {
        letter = 'P';
    } else if (n == 1) {
        const Vec3f& v = vectors[0];
        if (within(v, {0.5f, 0.5f, 0.5f})) letter = 'I';
        else if (within(v, {0, 0.5f, 0.5f})) letter = 'A';
        else if (within(v, {0.5f, 0, 0.5f})) letter = 'B';
        else if (within(v, {0.5f, 0.5f, 0})) letter = 'C';
        else letter = 'Z';
    } else if (n == 2) {
        bool r = true;
        // Only the pair (2/3, 1/3, 1/3) and (1/3, 2/3, 2/3) counts as R; a pair such as (1/3, 2/3,
        // 1/3) and (2/3, 1/3, 2/3) becomes Z.
        for (const Vec3f& v : vectors)
            r = r && near_any(v, {{Two_Thirds, One_Third, One_Third}, {One_Third, Two_Thirds, Two_Thirds}});
        letter = r ? 'R' : 'Z';
    } else if (n == 3) {
        bool f = true;
        for (const Vec3f& v : vectors) f = f && near_any(v, {{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}});
        letter = f ? 'F' : 'Z';
    } else {
        letter = 'Z';
    }
}

} // namespace TSML_Symmetry
