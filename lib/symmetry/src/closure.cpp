// Group closure from generators. A first pass closes the inputs modulo whole-cell translations, which
// validates them and gives the complete set of lattice translations; the representatives are then built
// in the table order callers rely on: generators, their powers, then products in passes.
#include "symmetry/closure.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

namespace {

constexpr const char* Not_A_Group = " Generators do not form a crystallographic space group";
// An entry of a product of two matrices within this bound is at most 3 * 1000 * 1000, so the int
// arithmetic of the closure cannot overflow as long as each factor is checked first.
constexpr int Max_Entry = 1000;

// Translations are in twelfths of a cell edge: 6 stands for 1/2, 4 for 1/3 and 8 for 2/3. The null
// vector is left out of each list.
constexpr std::array<Vec3i, 1> Twelfths_A{{{0, 6, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_B{{{6, 0, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_C{{{6, 6, 0}}};
constexpr std::array<Vec3i, 1> Twelfths_I{{{6, 6, 6}}};
constexpr std::array<Vec3i, 2> Twelfths_R{{{8, 4, 4}, {4, 8, 8}}};
constexpr std::array<Vec3i, 3> Twelfths_F{{{6, 6, 0}, {6, 0, 6}, {0, 6, 6}}};

bool entries_in_range(const Rot3& r) {
    for (const auto& row : r)
        for (int v : row)
            if (v > Max_Entry || v < -Max_Entry) return false;
    return true;
}

// Signed order from trace and determinant; none for a matrix with entries out of range.
int kind_of(const Rot3& r) { return entries_in_range(r) ? Rotation_Kind(r) : 0; }

// The inversion squares to the identity, so its order is 2. A threefold rotoinversion cubed gives
// the inversion, so it needs six steps. Kind 0 stays 0, which makes a loop over the powers empty.
int order_of_kind(int kind) {
    switch (kind) {
    case -1: return 2;
    case -3: return 6;
    default: return kind < 0 ? -kind : kind;
    }
}

using TSML_Math3D::Matrix_Product;

// A crystallographic rotation: a kind, entries in range, and R^k = I for the order k of its kind.
bool crystallographic(const Rot3& r) {
    const int kind = kind_of(r);
    if (kind == 0) return false;
    // Trace and determinant alone do not prove an identity: the shear (1 1 0 / 0 1 0 / 0 0 1)
    // shares both with it, so the entries are compared.
    if (kind == 1) return r == Identity_Rotation;
    Rot3 p = r;
    // p starts as r itself, so order - 1 products give r to its full order: five for kind -3. The
    // range check on each power stops a matrix of infinite order before its entries can overflow
    // the next product.
    for (int k = 1; k < order_of_kind(kind); ++k) {
        p = Matrix_Product(p, r);
        if (!entries_in_range(p)) return false;
    }
    return p == Identity_Rotation;
}

int find_rotation(const std::vector<Rot3>& rots, const Rot3& r) {
    for (std::size_t k = 0; k < rots.size(); ++k)
        if (rots[k] == r) return int(k);
    return -1;
}

// The lattice closure of the inputs modulo whole cells: the lattice translations in order of discovery,
// the null vector first. False when the inputs do not close into a crystallographic group.
bool lattice_closure(const std::vector<Seitz12>& inputs, std::vector<Vec3i>& T) {
    T.assign(1, Vec3i{0, 0, 0});
    for (const Seitz12& g : inputs)
        if (!entries_in_range(g.R) || !crystallographic(g.R)) return false;
    std::vector<Rot3> rots{Identity_Rotation};
    // One flag per pair of rotation index and translation; 12 * 12 * 12 = 1728 translations are
    // possible. The limit on rots further down also keeps the index inside this table.
    std::vector<std::uint8_t> seen(std::size_t(Max_Closure_Table) * 1728, 0);
    // The translation is read as a base-12 number, so its components must lie in 0..11. Rotation 2
    // with (6, 0, 6) gives 2 * 1728 + 6 * 144 + 6 = 4326.
    auto key = [](int rid, const Vec3i& t) { return std::size_t(rid) * 1728 + std::size_t(t[0] * 144 + t[1] * 12 + t[2]); };
    std::vector<Seitz12> elems{Seitz12{Identity_Rotation, {0, 0, 0}}};
    seen[key(0, {0, 0, 0})] = 1;
    // elems is both queue and result: it grows while it is walked, and each new element is
    // multiplied by every input in turn. In a finite group inverses are powers, so left products
    // with the inputs reach everything.
    for (std::size_t head = 0; head < elems.size(); ++head) {
        // This must be a copy: the push_back below can move the vector's storage while e is still
        // in use.
        const Seitz12 e = elems[head];
        for (const Seitz12& g : inputs) {
            const Seitz12 p = Seitz_Product(g, e);
            if (!entries_in_range(p.R)) return false;
            int rid = find_rotation(rots, p.R);
            if (rid < 0) {
                if (!crystallographic(p.R) || int(rots.size()) == Max_Closure_Table) return false;
                rots.push_back(p.R);
                rid = int(rots.size()) - 1;
            }
            std::uint8_t& s = seen[key(rid, p.t)];
            if (s) continue;
            s = 1;
            // Index 0 is the identity rotation, so the element is a pure translation of the
            // lattice. The seen flag makes each one enter T once, and the limit counts the null
            // vector too.
            if (rid == 0) {
                if (int(T.size()) == Max_Lattice_Points) return false;
                T.push_back(p.t);
            }
            elems.push_back(p);
        }
    }
    return true;
}

bool in_set(const Vec3i& v, const std::vector<Vec3i>& T) {
    for (const Vec3i& u : T)
        if (u == v) return true;
    return false;
}

// The lattice reduction of a translation by lattice code. Returns true when the result is the null
// vector after a change (a power the reduction rejects); the rejected change is then not made.
bool reduce(int code, Vec3i& t, const std::vector<Vec3i>& T, bool may_reject) {
    // Work is done on a copy, and t is written only at the end, so a rejected power leaves the
    // caller's translation as it was.
    Vec3i r = t;
    bool changed = false;
    auto sub = [&](const Vec3i& v) {
        for (int i = 0; i < 3; ++i) r[i] -= v[i];
        changed = true;
    };
    // At most one centring vector is subtracted, and only where no component turns negative, so no
    // folding is needed. With code 5, (7, 6, 9) becomes (1, 0, 3), while (7, 6, 3) stays because
    // its last component is below 6.
    switch (code) {
    case 2: if (r[1] >= 6 && r[2] >= 6) sub({0, 6, 6}); break;
    case 3: if (r[0] >= 6 && r[2] >= 6) sub({6, 0, 6}); break;
    case 4: if (r[0] >= 6 && r[1] >= 6) sub({6, 6, 0}); break;
    case 5: if (r[0] >= 6 && r[1] >= 6 && r[2] >= 6) sub({6, 6, 6}); break;
    case 6:
        if (r[0] >= 8 && r[1] >= 4 && r[2] >= 4) sub({8, 4, 4});
        else if (r[0] < 8 && r[0] >= 4 && r[1] >= 8 && r[2] >= 8) sub({4, 8, 8});
        break;
    case 7:
        if (r[1] >= 6 && r[2] >= 6) sub({0, 6, 6});
        else if (r[1] >= 6 && r[2] < 6 && r[0] >= 6) sub({6, 6, 0});
        else if (r[1] < 6 && r[0] >= 6 && r[2] >= 6) sub({6, 0, 6});
        break;
    case 8: {
        // The member of t + T with the smallest component sum, the first in T's order on ties.
        int best = r[0] + r[1] + r[2];
        // The search starts from t itself and replaces it only for a strictly smaller sum, so a
        // tie keeps t and counts as no change.
        Vec3i pick = r;
        for (const Vec3i& v : T) {
            const Vec3i w{Mod12(t[0] + v[0]), Mod12(t[1] + v[1]), Mod12(t[2] + v[2])};
            const int s = w[0] + w[1] + w[2];
            if (s < best) {
                best = s;
                pick = w;
            }
        }
        changed = pick != r;
        r = pick;
        break;
    }
    default: break;
    }
    if (!changed) return false;
    if (code == 2 && r[1] == 0 && r[2] == 0 && may_reject) return true;
    if (code == 3 && r[0] == 0 && r[2] == 0 && may_reject) return true;
    if (code == 4 && r[0] == 0 && r[1] == 0 && may_reject) return true;
    if (code >= 5 && r == Vec3i{0, 0, 0} && may_reject) return true;
    t = r;
    return false;
}

} // namespace

// x is first reduced to [0,1), so no huge value is rounded.
int Twelfths_Of(float x) {
    // Rounding a NaN or an infinity to an integer has no defined result, so these count as a null
    // translation.
    if (!std::isfinite(x)) return 0;
    const double r = double(x) - std::floor(double(x));
    // Rounding can reach 12, which Mod12 folds to 0: 0.99 gives 11.88, then 12, then 0. A negative
    // value was already shifted into the cell: -0.25 becomes 0.75 and gives 9.
    return Mod12(int(std::lround(12.0 * r)));
}

Vec3i Twelfths_Of(const Vec3f& t) { return {Twelfths_Of(t[0]), Twelfths_Of(t[1]), Twelfths_Of(t[2])}; }

// b acts first: the result is (Ra Rb, Ra tb + ta), with the translation folded into the cell. A
// twofold screw along z with translation (0, 0, 6) squares to the identity with 6 + 6 = 12, folded
// to 0.
Seitz12 Seitz_Product(const Seitz12& a, const Seitz12& b) {
    Seitz12 c;
    c.R = Matrix_Product(a.R, b.R);
    for (int i = 0; i < 3; ++i)
        c.t[i] = Mod12(a.R[i][0] * b.t[0] + a.R[i][1] * b.t[1] + a.R[i][2] * b.t[2] + a.t[i]);
    return c;
}

Rot3 Negated(const Rot3& r) {
    Rot3 m = r;
    for (auto& row : m)
        for (int& v : row) v = -v;
    return m;
}

int Rotation_Order(const Rot3& r) { return order_of_kind(kind_of(r)); }

// The span views a constant array, so it stays valid for the whole run. It is empty for P and for
// any letter without a fixed list.
std::span<const Vec3i> Centring_Twelfths_Of(char letter) {
    switch (letter) {
    case 'A': case 'a': return Twelfths_A;
    case 'B': case 'b': return Twelfths_B;
    case 'C': case 'c': return Twelfths_C;
    case 'I': case 'i': return Twelfths_I;
    case 'R': case 'r': return Twelfths_R;
    case 'F': case 'f': return Twelfths_F;
    default: return {};
    }
}

// Operator_Count enters as the number of generators and leaves as the number of representatives,
// and the two spans are read and then overwritten. Failures are reported through Err_Symmetry; an
// early return leaves the spans and Operator_Count untouched, but other outputs may already be
// set.
void Group_Closure(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int& Operator_Count,
                   std::span<Rot3> Rotations, std::span<Vec3f> Translations, Tessera::FixedText<2>& Lattice_Symbol,
                   Vec3f& Centre, int& Generator_Count, char& Lattice_Letter, int* Centring_Count,
                   std::vector<Vec3f>* Centring) {
    Crystal_System = 0;
    Centric_Code = 1;
    Lattice_Code = 0;
    Lattice_Symbol.clear();
    Centre = {0, 0, 0};
    Lattice_Letter = ' ';
    // build_space_group reads this count before it looks at the error flag, so a failure here must
    // not leave the lattice of an earlier group behind.
    Work_State.Work_Lattice_Count = 0;
    if (Centring) Centring->clear();
    Reset_Symmetry_Error();

    const int n = std::max(0, std::min({Operator_Count, int(Rotations.size()), int(Translations.size())}));
    std::vector<Seitz12> g(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) g[std::size_t(k)] = Seitz12{Rotations[std::size_t(k)], Twelfths_Of(Translations[std::size_t(k)])};

    std::vector<Vec3i> T;
    if (!lattice_closure(g, T)) {
        Err_Symmetry.set(Not_A_Group);
        return;
    }

    // Pairs with equal or opposite rotations: a repeat goes, a translation difference is a pure
    // translation, an opposite pair gives an inversion (an element of the group).
    std::vector<bool> removed(std::size_t(n), false);
    // Identities and inversions are handled by the loops after the pairing. The test also skips an
    // entry that the pairing itself has just turned into one of them.
    auto special = [](const Rot3& r) { return r == Rot3{} || r == Identity_Rotation || r == Inversion_Rotation; };
    for (int i = 0; i < n; ++i) {
        if (removed[std::size_t(i)] || special(g[std::size_t(i)].R)) continue;
        for (int j = i + 1; j < n; ++j) {
            Seitz12& gi = g[std::size_t(i)];
            Seitz12& gj = g[std::size_t(j)];
            if (removed[std::size_t(j)] || special(gj.R)) continue;
            if (gj.R == gi.R) {
                if (gj.t == gi.t) {
                    removed[std::size_t(j)] = true;
                } else {
                    // The difference belongs to gi times the inverse of gj, so it is already in T:
                    // (6, 6, 0) and (0, 6, 6) give (6, 0, 6). The entry becomes an identity and is
                    // dropped below.
                    gj = Seitz12{Identity_Rotation, {Mod12(gi.t[0] - gj.t[0]), Mod12(gi.t[1] - gj.t[1]),
                                                     Mod12(gi.t[2] - gj.t[2])}};
                }
            } else if (gj.R == Negated(gi.R)) {
                // Only when R squared is the identity does the plain product of R and -R have the
                // rotation -I. For other orders gi times the inverse of gj is used, whose
                // translation works out as the sum of the two.
                if (Matrix_Product(gi.R, gi.R) == Identity_Rotation) {
                    gj = Seitz_Product(gi, gj);
                } else {
                    gj = Seitz12{Inversion_Rotation, {Mod12(gi.t[0] + gj.t[0]), Mod12(gi.t[1] + gj.t[1]),
                                                      Mod12(gi.t[2] + gj.t[2])}};
                }
            }
        }
    }
    for (int i = 0; i < n; ++i)
        if (g[std::size_t(i)].R == Identity_Rotation) removed[std::size_t(i)] = true;

    // The lattice: named from the complete set of lattice translations.
    int count = int(T.size()) - 1;
    std::vector<Vec3f> vectors;
    for (std::size_t k = 1; k < T.size(); ++k)
        vectors.push_back({float(T[k][0]) / 12.0f, float(T[k][1]) / 12.0f, float(T[k][2]) / 12.0f});
    // The naming call gets its own copy, so the 'Z' branch still has the vectors exactly as the
    // closure found them.
    std::vector<Vec3f> named = vectors;
    char letter = 'P';
    Lattice_Letter_From_Vectors(count, named, letter);
    if (Err_Symmetry.Err_Flag) return;
    Lattice_Letter = letter;
    const std::string_view codes = Lattice_Code_Letters;
    Lattice_Code = int(codes.find(letter)) + 1;
    std::vector<Vec3f> centring;
    if (letter == 'Z') {
        centring = vectors;
    } else if (letter == 'F') {
        centring = {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
    } else {
        const std::span<const Vec3f> table = Centring_Table_Of(letter);
        if (!table.empty()) centring.assign(table.begin() + 1, table.end());
    }
    if (Centring_Count && Centring) {
        *Centring_Count = int(centring.size());
        *Centring = centring;
    }
    if (letter == 'Z') Lattice_Trans_From_Symbol("Z", int(centring.size()), centring);
    else Lattice_Trans_From_Symbol(std::string_view(&letter, 1));
    if (Err_Symmetry.Err_Flag) return;

    // Inversions among the inputs: one whose translation is a lattice translation puts the centre at the
    // origin; otherwise the last one gives the centre.
    for (int i = 0; i < n; ++i) {
        if (removed[std::size_t(i)] || g[std::size_t(i)].R != Inversion_Rotation) continue;
        const Vec3i& t = g[std::size_t(i)].t;
        if (in_set(t, T)) {
            Centric_Code = 2;
            Centre = {0, 0, 0};
        } else if (Centric_Code != 2) {
            Centric_Code = 0;
            // The inversion x' = -x + t leaves t/2 fixed, and t is in twelfths, hence the 24: a
            // component of 6 puts the centre at 0.25.
            for (int c = 0; c < 3; ++c) Centre[std::size_t(c)] = float(t[std::size_t(c)]) / 24.0f;
        }
        removed[std::size_t(i)] = true;
    }

    // The identity must stay at index 0 and the kept generators at 1..kept, because the loop over
    // powers addresses them by position.
    std::vector<Seitz12> table{Seitz12{Identity_Rotation, {0, 0, 0}}};
    table.reserve(Max_Closure_Table);
    for (int i = 0; i < n; ++i)
        if (!removed[std::size_t(i)] && g[std::size_t(i)].R != Rot3{}) table.push_back(g[std::size_t(i)]);
    const int kept = int(table.size()) - 1;
    Generator_Count = kept;

    // The table holds one operator per rotation. Operators that differ only by a translation count
    // as the same entry, since the lattice is described separately.
    auto has_rotation = [&](const Rot3& r) {
        for (const Seitz12& e : table)
            if (e.R == r) return true;
        return false;
    };
    // Powers of the generators.
    for (int k = 1; k <= kept; ++k) {
        const Seitz12 s = table[std::size_t(k)];
        const int order = Rotation_Order(s.R);
        Seitz12 P{Identity_Rotation, {0, 0, 0}};
        for (int p = 1; p < order; ++p) {
            P = Seitz_Product(P, s);
            bool equal = false;
            for (const Seitz12& e : table)
                if (e == P) { equal = true; break; }
            if (equal) continue;
            // A rejected power is not lost: the product passes below reduce without rejecting and
            // add its rotation if it is still absent.
            if (reduce(Lattice_Code, P.t, T, true)) continue;
            if (has_rotation(P.R)) continue;
            if (int(table.size()) >= Max_Closure_Table) {
                Err_Symmetry.set(" Dimension of Table exceeded (I)");
                return;
            }
            table.push_back(P);
        }
    }
    // Products in passes over i <= j until nothing new; a last pass over j < i makes sure of closure.
    for (bool lower = false;;) {
        bool added = false;
        // The size is fixed for the pass, so entries added during it are combined from the next
        // pass on.
        const std::size_t N = table.size();
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = lower ? 0 : i; j < (lower ? i : N); ++j) {
                Seitz12 P = Seitz_Product(table[i], table[j]);
                reduce(Lattice_Code, P.t, T, false);
                if (has_rotation(P.R)) continue;
                if (int(table.size()) >= Max_Closure_Table) {
                    Err_Symmetry.set(" Dimension of Table exceeded (II): " + Tessera::fmt_I(Max_Closure_Table + 1, 5));
                    return;
                }
                table.push_back(P);
                added = true;
            }
        // Any addition sends the loop back to the upper passes. It ends only when an upper pass
        // and then the lower pass both add nothing, which covers both orders of every product.
        if (added) { lower = false; continue; }
        if (lower) break;
        lower = true;
    }

    // Representatives: each entry unless the negative of its rotation is already chosen; the chosen
    // ones first, in table order, then the others.
    std::vector<Seitz12> chosen, skipped;
    for (const Seitz12& e : table) {
        const Rot3 minus = Negated(e.R);
        bool skip = false;
        for (const Seitz12& c : chosen)
            if (c.R == minus) { skip = true; break; }
        (skip ? skipped : chosen).push_back(e);
        // An inversion can first appear among powers or products, as the cube of a threefold
        // rotoinversion does. A centre already set from the inputs is kept.
        if (e.R == Inversion_Rotation && Centric_Code == 1) {
            if (in_set(e.t, T)) {
                Centric_Code = 2;
            } else {
                Centric_Code = 0;
                for (int c = 0; c < 3; ++c) Centre[std::size_t(c)] = float(e.t[std::size_t(c)]) / 24.0f;
            }
        }
    }
    // The count is taken before the skipped operators are appended, so a caller that reads
    // Operator_Count entries gets the chosen ones only; build_space_group makes the inversion
    // images itself.
    Operator_Count = int(chosen.size());
    chosen.insert(chosen.end(), skipped.begin(), skipped.end());
    const std::size_t m = std::min({chosen.size(), Rotations.size(), Translations.size()});
    for (std::size_t k = 0; k < m; ++k) {
        Rotations[k] = chosen[k].R;
        for (int c = 0; c < 3; ++c) Translations[k][std::size_t(c)] = float(chosen[k].t[std::size_t(c)]) / 12.0f;
    }
    int code = 0;
    char family = ' ';
    Crystal_System_Of_Rotations(Operator_Count, Rotations, code, family);
    if (!Err_Symmetry.Err_Flag) Crystal_System = code;
    const char sym[2] = {family, letter};
    Lattice_Symbol = std::string_view(sym, 2);
}

void Standard_Lattice_Letter(int n, std::span<const Vec3f> vectors, char& letter) {
    letter = 'P';
    const int m = std::max(0, std::min<int>(n, int(vectors.size())));
    if (m == 0) return;
    std::array<bool, 5> flag{}; // A B C I R
    for (int i = 0; i < m; ++i) {
        Vec3i v{};
        for (int c = 0; c < 3; ++c) {
            const float x = vectors[std::size_t(i)][std::size_t(c)];
            // Values too large or not finite get a marker that matches no centring vector, which
            // also keeps the conversion to int within range.
            v[std::size_t(c)] = std::isfinite(x) && std::fabs(x) < 1e6f ? int(std::lround(12.0 * double(x))) : 9999;
        }
        for (int e = 0; e < 6; ++e)
            if (v == Centring_Twelfths[std::size_t(e)]) {
                // Entries 4 and 5 are the two vectors of the R lattice, and either one sets the
                // same flag.
                flag[std::size_t(e == 5 ? 4 : e)] = true;
                break;
            }
    }
    // Two face centrings imply the third: (0, 6, 6) + (6, 0, 6) folds to (6, 6, 0).
    if (int(flag[0]) + int(flag[1]) + int(flag[2]) >= 2) {
        letter = 'F';
        return;
    }
    // The loop does not stop at a match, so the last flag set in the order A, B, C, I, R decides
    // the letter.
    for (int f = 0; f < 5; ++f)
        if (flag[std::size_t(f)]) letter = "ABCIR"[f];
}

} // namespace TSML_Symmetry
