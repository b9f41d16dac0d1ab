// The change of a space group to a cell and origin of the user's choice.
#include "symmetry/nonconventional_setting.hpp"

#include <algorithm>
#include <cmath>

#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/setting_texts.hpp"

#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using namespace real3;
// Compares element by element within the global tolerance, because the matrices come from
// floating-point products and an inversion.
bool equal(const Mat3f& a, const Mat3f& b) {
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (std::fabs(a[i][j] - b[i][j]) > TSML_Maths::Global_Tolerance) return false;
    return true;
}
float sum(const Vec3f& v) { return v[0] + v[1] + v[2]; }
// Differences need absolute values: for (0.5, -0.5, 0) the plain sum is 0 and would make two
// distinct vectors look equal.
float abs_sum(const Vec3f& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

constexpr const char* Too_Many_Vectors = " Too many lattice centring vectors (more than 191)";

} // namespace

void Setting_Change_NonConv(const Mat3f& M, const Vec3f& Origin, const SpaceGroup_Type& Group,
                            NonConv_SpaceGroup_Type& New_Group, std::optional<std::string_view> Matrix_Convention) {
    // The result is cleared first, and nothing is written to it until the last error return has
    // been passed, so a failed call leaves a default record.
    New_Group = NonConv_SpaceGroup_Type{};
    Reset_Symmetry_Error();
    const float det = TSML_Math3D::Determinant_R3(M);
    std::string setting(180, ' ');
    Setting_Transformation_Text(M, Origin, setting, Matrix_Convention);
    setting = Tessera::trim(setting) + " det: " + Tessera::fmt_F(det, 6, 2);

    Mat3f p = M;
    // Outside the IT convention M is transposed, so that from here on the columns of p are the new
    // basis vectors. The determinant taken from M holds for both forms.
    if (!it_convention(Matrix_Convention))
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) p[i][j] = M[j][i];
    const bool identity = equal(p, TSML_Math3D::Identity3);
    const std::string source_hm = Tessera::trim(TSML_Text_Tools::Remove_Blanks(Group.HM_Symbol.view()));
    // q, the inverse of p, carries coordinates of the old cell to the new one; a singular matrix
    // has no such map and ends the call.
    Mat3f q{};
    int ifail = 0;
    TSML_Math3D::Invert_Matrix3(p, q, ifail);
    if (ifail != 0) {
        Err_Symmetry.set("Inversion Matrix Failed on: Setting_Change_NonConv");
        return;
    }

    // Candidate centring vectors: the old centring and the old unit translations in the new cell, then,
    // for a larger cell, the new lattice points inside it.
    std::vector<Vec3f> list;
    // The smaller of the stated count and the stored vectors bounds the loop, which starts at 1 to
    // pass over the null vector.
    const int source_lattice = std::min<int>(Group.Lattice_Count, static_cast<int>(Group.Centring_Vectors.size()));
    for (int k = 1; k < source_lattice; ++k) {
        const Vec3f v = fold(mul(q, Group.Centring_Vectors[static_cast<std::size_t>(k)]));
        if (sum(v) >= 2.0E-4f) list.push_back(v);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        // Column k of q is the old unit translation k in new coordinates. Doubling the first axis
        // gives (0.5, 0, 0), a new centring vector, while the other two fold to zero and are
        // dropped.
        const Vec3f v = fold(Vec3f{q[0][k], q[1][k], q[2][k]});
        if (sum(v) >= 2.0E-4f) list.push_back(v);
    }
    if (det > 1.0f) {
        int n = 0;
        // A cell this much larger has more lattice points than a record holds.
        if (!Tessera::nint32_checked(det, n) || static_cast<long long>(list.size()) + n - 1 > Max_Lattice_Points) {
            // Refusing here, before the search, also bounds the triple loop below, whose work
            // grows with the cube of n.
            Err_Symmetry.set(Too_Many_Vectors);
            return;
        }
        // A cell n times as large adds at most n - 1 points, so the search stops once that many
        // have been added. The target is an upper limit: points already found from the unit
        // translations are not added again.
        const std::size_t target = list.size() + static_cast<std::size_t>(n) - 1;
        for (int i = 0; i < n && list.size() < target; ++i)
            for (int j = 0; j < n && list.size() < target; ++j)
                for (int k = 0; k < n && list.size() < target; ++k) {
                    if (i == 0 && j == 0 && k == 0) continue;
                    const Vec3f v = fold(mul(q, Vec3f{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
                    if (sum(v) < 2.0E-4f) continue;
                    const bool repeat = std::any_of(list.begin(), list.end(), [&](const Vec3f& w) {
                        return abs_sum({v[0] - w[0], v[1] - w[1], v[2] - w[2]}) < 2.0E-4f;
                    });
                    if (!repeat) list.push_back(v);
                }
    }
    if (list.size() > static_cast<std::size_t>(Max_Lattice_Points)) {
        Err_Symmetry.set(Too_Many_Vectors);
        return;
    }
    int count = static_cast<int>(list.size());
    char letter = 'P';
    Lattice_Letter_From_Vectors(count, list, letter);
    // The letter is needed for everything that follows, so an error from its search ends the call.
    if (Err_Symmetry.Err_Flag) return;
    // The new lattice is built apart, then left as this thread's working lattice as a build leaves its own.
    Symmetry_Work_State lattice_state = Work_State;
    Lattice_Trans_From_Symbol(std::string(1, letter), count, list, lattice_state);
    Work_State = lattice_state;
    New_Group.Lattice_Letter = std::string(1, letter);
    // The first character of the old symbol is kept and only the lattice letter changes.
    New_Group.Lattice_Symbol = std::string(1, Group.Lattice_Symbol[0]) + letter;

    // Reduced operators; a rotation met before (it differs by a new centring translation) is dropped.
    auto transformed = [&](const Sym_Oper_Type& op) {
        Real_Sym_Oper_Type r;
        // The rotation goes to new coordinates as q R p, and is real because its elements need not
        // be whole numbers in an arbitrary cell.
        r.Rotation = mul(mul(q, real(op.Rotation)), p);
        const Vec3f ro = mul(real(op.Rotation), Origin);
        // The translation becomes q (t - (O - R O)). For an inversion at the old origin and O =
        // (1/4, 0, 0), R O is (-1/4, 0, 0), so with q the identity the shift is -1/2 along the
        // first axis before folding.
        r.Translation = fold(mul(q, Vec3f{op.Translation[0] - (Origin[0] - ro[0]), op.Translation[1] - (Origin[1] - ro[1]),
                                          op.Translation[2] - (Origin[2] - ro[2])}));
        return r;
    };
    std::vector<Real_Sym_Oper_Type> kept;
    const int reduced = std::min<int>(Group.Reduced_Op_Count, static_cast<int>(Group.Ops.size()));
    for (int i = 0; i < reduced; ++i) {
        const Sym_Oper_Type& op = Group.Ops[static_cast<std::size_t>(i)];
        if (i == 0) {
            // The first operator is copied without transformation. This relies on it being the
            // identity, which neither a new basis nor a new origin alters.
            kept.push_back({real(op.Rotation), op.Translation});
            continue;
        }
        const Real_Sym_Oper_Type r = transformed(op);
        if (std::none_of(kept.begin(), kept.end(), [&](const Real_Sym_Oper_Type& k) { return equal(k.Rotation, r.Rotation); }))
            kept.push_back(r);
    }
    New_Group.Reduced_Op_Count = static_cast<int>(kept.size());

    New_Group.Centric_Code = Group.Centric_Code;
    New_Group.Inversion_Centre = Group.Inversion_Centre;
    int factor = 1;
    if (Group.Centric_Code != 1 && reduced < static_cast<int>(Group.Ops.size())) {
        // The operator just after the reduced block is taken as the inversion of a centric group.
        // Its new translation u places the centre at u/2: u = (0.5, 0, 0) gives (0.25, 0, 0) and
        // code 0, while a u near zero gives code 2.
        const Vec3f u = transformed(Group.Ops[static_cast<std::size_t>(reduced)]).Translation;
        if (abs_sum(u) > 0.0006f) {
            New_Group.Centric_Code = 0;
            New_Group.Inversion_Centre = {u[0] / 2, u[1] / 2, u[2] / 2};
        } else {
            New_Group.Centric_Code = 2;
            New_Group.Inversion_Centre = {0, 0, 0};
        }
        factor = 2;
    }

    // At least one lattice vector is kept even for a count of 0, so the null translation is
    // present, and the upper bound keeps the copy within the record limit.
    const int lattice = std::clamp(lattice_state.Work_Lattice_Count, 1, Max_Lattice_Points);
    New_Group.Lattice_Count = lattice;
    New_Group.Centring_Vectors.assign(lattice_state.Work_Centring_Vectors.begin(),
                                      lattice_state.Work_Centring_Vectors.begin() + lattice);
    if (lattice_state.Work_Lattice_Code >= 1 && lattice_state.Work_Lattice_Code <= 8)
        New_Group.Bravais_Text = Bravais_Texts[static_cast<std::size_t>(lattice_state.Work_Lattice_Code - 1)];
    std::vector<Real_Sym_Oper_Type>& ops = New_Group.Ops;
    // The order of the list matters: the kept operators, then their inverted copies, then the same
    // block once for each further centring vector. The generator texts below pick operators by
    // position.
    ops = kept;
    if (factor == 2)
        for (const Real_Sym_Oper_Type& k : kept) {
            Real_Sym_Oper_Type r;
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) r.Rotation[i][j] = -k.Rotation[i][j];
            const Vec3f& c = New_Group.Inversion_Centre;
            // Inversion through c turns (R, t) into (-R, 2c - t). With c = (0.25, 0, 0) the
            // identity gives a translation of (0.5, 0, 0).
            r.Translation = fold(Vec3f{2 * c[0] - k.Translation[0], 2 * c[1] - k.Translation[1], 2 * c[2] - k.Translation[2]});
            ops.push_back(r);
        }
    // The block size is fixed before the list grows, so each centring vector is added to the
    // original block only. Four kept operators, a centre and two lattice points give 4 x 2 x 2 =
    // 16.
    const std::size_t block = ops.size();
    for (int l = 1; l < lattice; ++l) {
        const Vec3f& v = New_Group.Centring_Vectors[static_cast<std::size_t>(l)];
        for (std::size_t i = 0; i < block; ++i) {
            // The operator is copied, not referenced, because push_back may move the list's
            // storage.
            Real_Sym_Oper_Type r = ops[i];
            r.Translation = fold(Vec3f{r.Translation[0] + v[0], r.Translation[1] + v[1], r.Translation[2] + v[2]});
            ops.push_back(r);
        }
    }
    New_Group.Multiplicity = static_cast<int>(ops.size());
    New_Group.Op_Texts.resize(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        std::string t(50, ' ');
        Matrix_To_Xyz_Text(ops[i].Rotation, ops[i].Translation, t);
        New_Group.Op_Texts[i] = t;
    }

    if (New_Group.Centric_Code == 1) {
        New_Group.Centre_Text = "Acentric";
    } else {
        std::string c(40, ' ');
        TSML_Text_Tools::Vector_Fraction_Text(New_Group.Inversion_Centre, c);
        New_Group.Centre_Text = "Centric, -1 at " + Tessera::trim(c);
    }
    New_Group.Setting_Type = setting;
    New_Group.Crystal_System = Group.Crystal_System;
    New_Group.Laue_Class = Group.Laue_Class;
    New_Group.Point_Group = Group.Point_Group;
    New_Group.Number = Group.Number;
    New_Group.Generator_Count = Group.Generator_Count;
    New_Group.Hall_Symbol = "From:" + Group.Hall_Symbol.trimmed();
    // Only the matrix decides this: a pure origin shift keeps the source symbol without the
    // "From:" prefix.
    if (identity)
        New_Group.HM_Symbol = source_hm;
    else if (New_Group.Number == 0)
        New_Group.HM_Symbol = "From:" + source_hm;
    else
        New_Group.HM_Symbol = "From:" + Group.HM_Symbol.trimmed();

    std::vector<std::string> gens;
    const std::string l1(1, letter);
    if (New_Group.Centric_Code == 1) gens.push_back(l1);
    if (New_Group.Centric_Code == 2) gens.push_back("-" + l1);
    if (New_Group.Centric_Code == 0) {
        gens.push_back(l1);
        // With the centre off the origin, the inversion is named explicitly by its text. It sits
        // at index kept.size(), as the inverted copy of the identity that opens the list.
        gens.push_back(New_Group.Op_Texts[kept.size()].trimmed());
    }
    const int nr = New_Group.Reduced_Op_Count;
    // The multiplicity tests keep the indexes 1 and 2 inside Op_Texts; the third operator is added
    // only for a reduced set of four or more.
    if (New_Group.Multiplicity >= 2 && nr >= 1) gens.push_back(New_Group.Op_Texts[1].trimmed());
    if (New_Group.Multiplicity >= 3 && nr >= 4) gens.push_back(New_Group.Op_Texts[2].trimmed());
    std::string symbol(90, ' ');
    Generator_Symbol_Text(gens, static_cast<int>(gens.size()), symbol);
    New_Group.Gen_Hall_Symbol = symbol;
}

} // namespace TSML_Symmetry
