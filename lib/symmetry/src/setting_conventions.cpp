// Change of a group between the setting conventions of the transform table.
#include "symmetry/setting_conventions.hpp"

#include <cmath>
#include <cstdlib>

#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "symtab/transform_table.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using Aug = std::array<std::array<long long, 4>, 4>; // translations in 1/24

// 24 t to the nearest integer, as a non-negative residue modulo 24.
long long twenty_fourths(float t) {
    // Reducing modulo 24 before rounding keeps llround in range for huge values, and an infinite
    // or NaN t counts as 0. For t = -0.25 the rounded value is -6, which returns as 18.
    const double x = std::fmod(24.0 * static_cast<double>(t), 24.0);
    long long r = std::llround(std::isfinite(x) ? x : 0.0) % 24;
    return r < 0 ? r + 24 : r;
}

// Builds the 4x4 form with the translation in the last column and 0 0 0 1 as the last row, so that
// one matrix product combines rotations and translations together.
Aug augmented(const Rot3& r, const Vec3f& t) {
    Aug a{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) a[i][j] = r[i][j];
        a[i][3] = twenty_fourths(t[i]);
    }
    a[3][3] = 1;
    return a;
}

// Translations stay in 1/24 through the product, because they are only multiplied by whole
// rotation entries or by the 1 in the corner. They are not reduced here; from_24 does that at the
// end.
Aug mul(const Aug& a, const Aug& b) {
    Aug c{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            for (std::size_t k = 0; k < 4; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The column in 1/24 back to [0,1).
float from_24(long long x) {
    // The remainder of a negative number is negative in C++, so -6 needs the added 24 to become
    // 18, that is 0.75.
    long long r = x % 24;
    if (r < 0) r += 24;
    return real3::fold(static_cast<float>(r) / 24.0f);
}

struct Transform {
    Rot3 r{};
    Vec3f t{};
};

// "IT" is left out because it is the reference that the table texts start from and has no text of
// its own to read; the branches below treat it apart.
bool table_code(std::string_view c) { return c == "ML" || c == "KO" || c == "BC" || c == "ZA"; }

} // namespace

void Inverse_Operator(const Rot3& Rotation, const Vec3f& Translation, Rot3& Inverse_Rotation,
                      Vec3f& Inverse_Translation) {
    Reset_Symmetry_Error();
    TSML_Math3D::Mat3 a{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) a[i][j] = static_cast<float>(Rotation[i][j]);
    // The outputs are cleared before Translation is read, so Translation and Inverse_Translation
    // must be different objects. After a failed inversion both outputs stay zero.
    Inverse_Rotation = Rot3{};
    Inverse_Translation = Vec3f{};
    TSML_Math3D::Mat3 b{};
    int ifail = 0;
    TSML_Math3D::Invert_Matrix3(a, b, ifail);
    if (ifail != 0) {
        Err_Symmetry.set("Inversion Matrix Failed");
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // Rounding gives the true inverse only when that inverse is whole, as it is for
        // determinant +1 or -1. The translation is minus the unrounded inverse times the old one,
        // and it is not folded into the cell.
        for (std::size_t j = 0; j < 3; ++j) Inverse_Rotation[i][j] = Tessera::nint32(b[i][j]);
        Inverse_Translation[i] = -(b[i][0] * Translation[0] + b[i][1] * Translation[1] + b[i][2] * Translation[2]);
    }
}

// Builds S, which leads from the source to the target convention, and its inverse, then replaces
// each operator W by S W S^-1 and carries the centring vectors along. The errors raised here
// return before any operator is changed.
void Setting_Convention_Change(std::string_view Source, std::string_view Target, SpaceGroup_Type& Group,
                               std::string& Applied, std::string& Inverse) {
    Reset_Symmetry_Error();
    // The table has to be loaded before transform_record is asked for a row below.
    if (!TSML_Group_Tables::Transform_Table_Present()) TSML_Group_Tables::Init_Transform_Table();
    // Only the first two characters count, padded with blanks and raised to upper case, so "it"
    // and "IT" are the same convention.
    std::string src = Tessera::fixed(Source.substr(0, std::min<std::size_t>(2, Source.size())), 2);
    std::string tgt = Tessera::fixed(Target.substr(0, std::min<std::size_t>(2, Target.size())), 2);
    Applied.assign(35, ' ');
    Inverse.assign(35, ' ');
    TSML_Text_Tools::Make_Upper(src);
    TSML_Text_Tools::Make_Upper(tgt);
    if (Tessera::len_trim(src) == 0 || Tessera::len_trim(tgt) == 0) {
        Err_Symmetry.set(" Blank Option");
        return;
    }
    if (Group.Number < 1 || Group.Number > 230) {
        Err_Symmetry.set(" Space Group Not Defined...");
        return;
    }
    // Written ahead of the return for equal conventions, so the group carries this text even when
    // its operators stay as they are.
    Group.Setting_Type = "Changed from " + src + " to " + tgt;
    const bool five_src = src == "IT" || table_code(src);
    if (src == tgt && five_src) return;

    const TSML_Group_Tables::Group_Transform_Record& rec = TSML_Group_Tables::transform_record(Group.Number);
    std::string applied_text;
    // Reads the table text of a convention; its determinant must be +1 or -1 so that the integer
    // inverse is the true one (a larger cell would need centring the record cannot take over).
    auto read = [&](std::string_view code, Transform& t) {
        const std::string text = std::string(rec.field(code));
        // Kept outside the lambda because the last text read is the one reported in Applied and
        // inverted for Inverse.
        applied_text = text;
        Xyz_to_Op(text, 1, t.r, t.t);
        // Clears whatever the text reading reported, so the determinant alone decides whether the
        // transformation is accepted.
        Reset_Symmetry_Error();
        const int d = TSML_Math3D::Determinant_I3(t.r);
        if (d == 0) {
            Err_Symmetry.set("Inversion Matrix Failed");
            return false;
        }
        if (std::abs(d) != 1) {
            Err_Symmetry.set(" Transformation with determinant other than +1 or -1");
            return false;
        }
        return true;
    };
    auto inverse = [](const Transform& t, Transform& i) {
        Inverse_Operator(t.r, t.t, i.r, i.t);
        return !Err_Symmetry.Err_Flag;
    };
    Transform s{Identity_Rotation, {}}, s_inv{Identity_Rotation, {}};
    bool from_table = false;
    Aug sa{}, sia{};
    if (src == "IT" && tgt != "IT") {
        Transform t;
        if (!table_code(tgt)) {
            // No table text: the zero matrix, which does not invert.
            Err_Symmetry.set("Inversion Matrix Failed");
            return;
        }
        if (!read(tgt, t)) {
            Tessera::assign_fixed(Applied, applied_text);
            return;
        }
        Tessera::assign_fixed(Applied, applied_text);
        // From "IT" the table text is S itself, and its inverse is computed.
        s = t;
        if (!inverse(t, s_inv)) return;
        from_table = true;
        sa = augmented(s.r, s.t);
        sia = augmented(s_inv.r, s_inv.t);
    } else if (table_code(src) && tgt == "IT") {
        Transform t;
        if (!read(src, t)) {
            Tessera::assign_fixed(Applied, applied_text);
            return;
        }
        Tessera::assign_fixed(Applied, applied_text);
        // Towards "IT" the table text is the inverse of S, so the roles swap: the text goes to
        // s_inv and S is computed. Applied still shows the table text.
        s_inv = t;
        if (!inverse(t, s)) return;
        from_table = true;
        sa = augmented(s.r, s.t);
        sia = augmented(s_inv.r, s_inv.t);
    } else if (table_code(src) && table_code(tgt)) {
        Transform t1, t1i, t2, t2i;
        if (!read(src, t1) || !inverse(t1, t1i)) return;
        if (!read(tgt, t2)) {
            Tessera::assign_fixed(Applied, applied_text);
            return;
        }
        Tessera::assign_fixed(Applied, applied_text);
        if (!inverse(t2, t2i)) return;
        from_table = true;
        // The path goes through "IT": the rightmost factor undoes the source transformation, then
        // the target one is applied. The inverse takes the same factors inverted and in reverse
        // order. Applied and Inverse describe the target's table text only, not this product.
        sa = mul(augmented(t2.r, t2.t), augmented(t1i.r, t1i.t));
        sia = mul(augmented(t1.r, t1.t), augmented(t2i.r, t2i.t));
    } else {
        // Pairs with an unknown code that did not return above use the identity. The operators
        // still pass through the loop below, which rounds their translations to 1/24 and folds
        // them.
        sa = augmented(Identity_Rotation, {});
        sia = sa;
    }

    // The inverse text: of the transformation whose text is the applied one, or the identity.
    Rot3 ir = Identity_Rotation;
    Vec3f it{};
    if (from_table) {
        Transform t;
        Xyz_to_Op(applied_text, 1, t.r, t.t);
        Inverse_Operator(t.r, t.t, ir, it);
    }
    std::string inv_text(35, ' ');
    Op_to_Xyz(ir, it, inv_text);
    Inverse = inv_text;

    const int n = std::min<int>(Group.Multiplicity, static_cast<int>(Group.Ops.size()));
    for (int i = 0; i < n; ++i) {
        Sym_Oper_Type& op = Group.Ops[static_cast<std::size_t>(i)];
        // The product is exact in integers. With S a shift of 1/4 along a (6) and W the inversion,
        // the shift of S^-1 is stored as 18, the sum is 6 - 18 = -12, and from_24 gives 1/2.
        const Aug w = mul(mul(sa, augmented(op.Rotation, op.Translation)), sia);
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) op.Rotation[r][c] = static_cast<int>(w[r][c]);
            op.Translation[r] = from_24(w[r][3]);
        }
    }
    // The list only grows; texts beyond the first n are left untouched.
    if (Group.Op_Texts.size() < static_cast<std::size_t>(n)) Group.Op_Texts.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string t(50, ' ');
        Op_to_Xyz(Group.Ops[static_cast<std::size_t>(i)].Rotation, Group.Ops[static_cast<std::size_t>(i)].Translation, t);
        Group.Op_Texts[static_cast<std::size_t>(i)] = t;
    }

    // The lattice goes with the operators: centring vectors through the rotation of S, and the letter
    // they now describe.
    const int l = std::min<int>(Group.Lattice_Count, static_cast<int>(Group.Centring_Vectors.size()));
    // A count below 2 leaves no vector after the first entry, so the lattice letter and texts stay
    // as they are.
    if (l < 2) return;
    for (int k = 1; k < l; ++k) {
        Vec3f& v = Group.Centring_Vectors[static_cast<std::size_t>(k)];
        Vec3f nv{};
        for (std::size_t r = 0; r < 3; ++r) {
            // Only the rotation part acts, since a centring vector is a difference between points
            // and a shift of origin cancels out. A component of -0.5 folds to 0.5.
            nv[r] = real3::fold(static_cast<float>(sa[r][0]) * v[0] + static_cast<float>(sa[r][1]) * v[1] +
                                static_cast<float>(sa[r][2]) * v[2]);
        }
        v = nv;
    }
    char letter = 'Z';
    // The first vector is skipped here as in the loop above, so the count passed is l - 1.
    Lattice_Letter_Of_Vectors(l - 1, std::span<const Vec3f>(Group.Centring_Vectors).subspan(1), letter);
    Group.Lattice_Letter = std::string(1, letter);
    Group.Lattice_Symbol[1] = letter;
    const std::size_t code = std::string_view(Lattice_Code_Letters).find(letter);
    // A letter that is not among the code letters leaves the old Bravais text in place.
    if (code != std::string_view::npos) Group.Bravais_Text = Bravais_Texts[code];
}

} // namespace TSML_Symmetry
