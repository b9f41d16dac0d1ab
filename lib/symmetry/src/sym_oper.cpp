// Operations on single symmetry operators: application, equality (with and without lattice
// translations), products, list membership, the hexagonal-axes column test and the symbol predicates.
#include "symmetry/sym_oper.hpp"

#include <cmath>
#include <cstdlib>

#include "math/fixed_text.hpp"
#include "math/tolerance.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/centring_tables.hpp"
#include "symmetry/work_lattice.hpp"

namespace TSML_Symmetry {

// Rotation first, then translation; the result is not folded back into the cell.
Vec3f Transform_Point(const Sym_Oper_Type& op, const Vec3f& x) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i) {
        const auto& R = op.Rotation[i];
        r[i] = float(R[0]) * x[0] + float(R[1]) * x[1] + float(R[2]) * x[2] + op.Translation[i];
    }
    return r;
}

// Strict comparison: rotations must match exactly and translations within the tolerance, so shifts
// of 0 and 1 count as different. The negated test also makes a NaN translation unequal.
bool Equal_Operator(const Sym_Oper_Type& a, const Sym_Oper_Type& b) {
    if (a.Rotation != b.Rotation) return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.Translation[i] - b.Translation[i]) <= Operator_Tolerance)) return false;
    return true;
}

namespace {

bool integral3(const Vec3f& v) { return TSML_Maths::Is_Integral(std::span<const float>(v)); }

} // namespace

// Equal when the translations differ by whole cells or by a listed centring vector plus whole
// cells. Only v - d is tested, so the list must hold every centring vector: for d = -1/3 along an
// axis, v = 1/3 leaves 2/3 and fails, while v = 2/3 leaves 1 and matches.
bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::span<const Vec3f> Centring_Vectors) {
    if (a.Rotation != b.Rotation) return false;
    Vec3f d{};
    for (int i = 0; i < 3; ++i) d[i] = a.Translation[i] - b.Translation[i];
    // Covers whole-cell differences, so the list need not contain the zero vector.
    if (integral3(d)) return true;
    for (const Vec3f& v : Centring_Vectors) {
        Vec3f e{};
        for (int i = 0; i < 3; ++i) e[i] = v[i] - d[i];
        if (integral3(e)) return true;
    }
    return false;
}

bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::string_view letter,
                            const Symmetry_Work_State& State) {
    const std::string l = Tessera::trim(letter);
    // A blank letter or a text of several characters becomes the null character, which leaves the
    // vector list empty and allows whole-cell differences only.
    const char c = l.size() == 1 ? l[0] : '\0';
    std::span<const Vec3f> vectors;
    if (c == 'Z' || c == 'z') {
        // Bounded by both the count and the container. With four lattice points, entries 1 to 3
        // are passed on; below two there is nothing beyond entry 0.
        const int n = std::min(State.Work_Lattice_Count, int(State.Work_Centring_Vectors.size()));
        if (n >= 2) vectors = std::span<const Vec3f>(State.Work_Centring_Vectors).subspan(1, n - 1);
    } else if (c != '\0') {
        vectors = Centring_Table_Of(c);
        if (!vectors.empty()) vectors = vectors.subspan(1);
    }
    return Equal_Operator_Lattice(a, b, vectors);
}

bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::string_view letter) {
    // For the letter Z the answer depends on the shared Work_State at the time of the call.
    return Equal_Operator_Lattice(a, b, letter, Work_State);
}

// The product applies b first, then a, so order matters. Along one axis, let a be -x + 1/2 and b
// be x + 1/4: a times b gives -x + 1/4, b times a gives -x + 3/4. Translations are not reduced to
// the cell.
Sym_Oper_Type Operator_Product(const Sym_Oper_Type& a, const Sym_Oper_Type& b) {
    Sym_Oper_Type c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            // Integer sums keep the rotation exact, which the equality tests above depend on.
            for (int k = 0; k < 3; ++k) s += a.Rotation[i][k] * b.Rotation[k][j];
            c.Rotation[i][j] = s;
        }
    for (int i = 0; i < 3; ++i) {
        const auto& R = a.Rotation[i];
        c.Translation[i] = float(R[0]) * b.Translation[0] + float(R[1]) * b.Translation[1] +
                           float(R[2]) * b.Translation[2] + a.Translation[i];
    }
    return c;
}

Sym_Oper_Type Operator_Product_In_Cell(const Sym_Oper_Type& a, const Sym_Oper_Type& b, bool fold) {
    Sym_Oper_Type c = Operator_Product(a, b);
    if (fold) {
        for (float& t : c.Translation) t = TSML_Maths::Fold_To_Cell(t);
    }
    return c;
}

// Looks at no more than the first n entries; a zero or negative n makes any operator new. Since
// the comparison ignores lattice equivalence, translations should be folded alike beforehand if
// whole-cell shifts are not to count as new.
bool Is_New_Operator(const Sym_Oper_Type& op, int n, std::span<const Sym_Oper_Type> list) {
    const int m = std::min<long long>(n, static_cast<long long>(list.size()));
    for (int k = 0; k < m; ++k)
        if (Equal_Operator(op, list[k])) return false;
    return true;
}

bool Has_Hexagonal_Columns(int n, std::span<const Rot3> matrices) {
    const int m = std::min<long long>(n, static_cast<long long>(matrices.size()));
    // The matrix at index 0 is not examined, so a list of one gives false.
    for (int k = 1; k < m; ++k) {
        long long s1 = 0, s2 = 0;
        for (int i = 0; i < 3; ++i) {
            s1 += std::llabs(matrices[k][i][0]);
            s2 += std::llabs(matrices[k][i][1]);
        }
        // On orthogonal axes a signed permutation has one nonzero entry per column and sums to 1.
        // A first column of (1, 1, 0) sums to 2, which shows hexagonal axes.
        if (s1 > 1 || s2 > 1) return true;
    }
    return false;
}

namespace {

bool one_of(std::string_view text, std::string_view set) {
    for (char c : set)
        if (Tessera::fixed_equal(text, std::string_view(&c, 1))) return true;
    return false;
}

} // namespace

bool Is_Rotation_Digit(std::string_view text) { return one_of(text, "123456"); }
bool Is_Decimal_Digit(std::string_view text) { return Tessera::index("0123456789", text) > 0; }
bool Is_Glide_Letter(std::string_view text) { return one_of(text, "ABCDMN"); }
bool Is_Coordinate_Letter(std::string_view text) { return one_of(text, "xXyYzZ"); }

void Allocate_Int_Vector_List(Int_Vector_List& list, int n, bool Four_Components) {
    list.Components = Four_Components ? 4 : 3;
    // One flat zeroed array: five vectors of four components take 20 entries. The max keeps a
    // negative n from turning into a huge unsigned size.
    list.Vectors.assign(std::size_t(std::max(n, 0)) * std::size_t(list.Components), 0);
    list.allocated = true;
    list.Count = n;
    list.Aux_Count = 0;
}

} // namespace TSML_Symmetry
