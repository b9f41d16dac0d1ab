// The description writer of the magnetic data base. Line pieces are written without a line end: the
// next ordinary line write continues and ends that line, which is how several entries share a line.
#include "magnetic/magnetic_group_description.hpp"

#include <string>

#include "cell/vector3.hpp"
#include "magnetic/magnetic_database.hpp"
#include "magnetic_database_lock.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/moment_texts.hpp"

namespace TSML_Mag_Database {
namespace {

using TSML_Symmetry::Magnetic_Op_Texts;
using TSML_Symmetry::Seitz_Symbol_Db_Op;
using TSML_Symmetry::Translation_Text;
using TSML_Symmetry::Xyz_Text_From_Matrix;
using Tessera::fmt_A;
using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;
using Mat3f = std::array<std::array<float, 3>, 3>;
using Vec3f = std::array<float, 3>;

// A text without trailing blanks, right-aligned in n columns, or its first n characters.
std::string right(const std::string& s, int n) { return fmt_A(trim(s), n); }

// Turns integer numerators over a common denominator into fractions: (1, 0, 2) over 4 gives (0.25,
// 0, 0.5). The denominator must not be zero.
Vec3f ratio(const Vec3i& v, int den) {
    const float d = static_cast<float>(den);
    return {static_cast<float>(v[0]) / d, static_cast<float>(v[1]) / d, static_cast<float>(v[2]) / d};
}

Mat3f to_real(const Rot3& m) {
    Mat3f r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j]);
    return r;
}

Mat3f product(const Mat3f& a, const Mat3f& b) {
    Mat3f c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            c[i][j] = s;
        }
    return c;
}

Vec3f mat_vec(const Mat3f& a, const Vec3f& v) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i) r[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    return r;
}

// Matrix products that went through a computed inverse carry float error, so 0.9999999 has to come
// back as 1. The result stands for the product only where its true entries are whole numbers.
Rot3 rounded(const Mat3f& a) {
    Rot3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = Tessera::nint32(a[i][j]);
    return r;
}

// Brings a translation component into the cell from 0 up to 1: -0.25 becomes 9.75 and then 0.75,
// and 1.5 becomes 0.5. Adding 10 also absorbs tiny negative noise: -1e-8 rounds to exactly 10 and
// folds to 0, where a plain floor would give 1.
float fold(float x) {
    const float y = x + 10.0f;
    return y - static_cast<float>(Tessera::floor32(y));
}

// The setting change of one Wyckoff position: (L, R) act as W' = L W R and t' = L (t + (W - I) s).
struct Change {
    // The two matrices are inverses of each other. The zero defaults are not an identity change,
    // so the struct must be filled before it is applied; the standard setting is expressed by a
    // null pointer instead.
    Mat3f left{}, right{};
    Vec3f shift{};
};

// Updates the rotation, the moment matrix and the translation in place. The translation depends on
// the rotation as it was before the change, which is why a real copy of it is taken first and used
// throughout.
void transform_position(const Change& c, Rot3& w, Rot3& m, Vec3f& t) {
    const Mat3f wr = to_real(w);
    Vec3f u = t;
    for (int i = 0; i < 3; ++i) {
        float s = 0.0f;
        // Adds (W - I) s, the effect of moving the origin. For an inversion, W = -I, with t = 0
        // and s = (0.25, 0, 0) this gives -0.5, which an identity left matrix and the fold turn
        // into 0.5.
        for (int j = 0; j < 3; ++j) s += (wr[i][j] - (i == j ? 1.0f : 0.0f)) * c.shift[j];
        u[i] += s;
    }
    const Vec3f moved = mat_vec(c.left, u);
    t = {fold(moved[0]), fold(moved[1]), fold(moved[2])};
    w = rounded(product(product(c.left, wr), c.right));
    // The moment matrix takes the same left and right factors as the rotation, so both stay
    // expressed in the same new axes.
    m = rounded(product(product(c.left, to_real(m)), c.right));
}

// Holds a reference to the stream, which must outlive it. The flag selects the layout as well:
// with a unit, translations and positions get a line each, while on the console several share one.
struct Writer {
    std::ostream& out;
    bool has_unit;
    void line(const std::string& s) { out << s << '\n'; }
    void piece(const std::string& s) { out << s; }
};

// Writes four operators to a line whether or not a unit is given. With 6 operators the line is
// closed after the fourth, and the last two stay on an open line that the caller must end with its
// next line write.
void write_operators(Writer& w, const Mag_Db_Group& g, const Mag_Db_Description& d, bool hexagonal) {
    for (int k = 0; k < g.Op_Count; ++k) {
        const std::string text = Seitz_Symbol_Db_Op(d.Op_Point[k], d.Op_Time[k],
                                                    ratio(d.Op_Trans[k], d.Op_Trans_Den[k]), hexagonal);
        w.piece("   #" + fmt_I(k + 1, 3) + ": " + right(text, 25));
        if ((k + 1) % 4 == 0) w.line("  ");
    }
}

void write_translations(Writer& w, const Mag_Db_Description& d) {
    for (int v = 0; v < d.Latt_Count; ++v) {
        const Vec3f t = ratio(d.Latt_Vec[v], d.Latt_Den[v]);
        const std::string head = "   #" + fmt_I(v + 1, 3) + ": " + right(Translation_Text(t), 20);
        // A unit has one translation per line with its decimal values added. The console layout
        // drops the decimals and puts four on a line, possibly leaving the last line open.
        if (w.has_unit) {
            w.line(head + "    " + fmt_F(t[0], 8, 4) + fmt_F(t[1], 8, 4) + fmt_F(t[2], 8, 4));
        } else {
            w.piece(head);
            if ((v + 1) % 4 == 0) w.line("  ");
        }
    }
}

// A null change lists the positions as stored. The description passed in decides between BNS and
// OG data, while the site counts, multiplicities and letters come from the group and serve both.
void write_sites(Writer& w, const Mag_Db_Group& g, const Mag_Db_Description& d, const Change* change,
                 bool og_block, bool mxmymz) {
    for (int s = 0; s < g.Wyck_Site_Count; ++s) {
        // Ends a line left open by the previous site or by the translations before it; if none is
        // open, it shows as a blank line.
        w.line("  ");
        w.line("   Wyckoff site #" + fmt_I(s + 1, 3) + ": " + fmt_I(g.Wyck_Pos_Count[s], 4) +
               fmt_I(g.Wyck_Mult[s], 4) + std::string(1, g.Wyck_Letter[s]));
        for (int p = 0; p < g.Wyck_Pos_Count[s]; ++p) {
            Rot3 wr = d.Wyck_Rot[s][p];
            Rot3 mr = d.Wyck_Mag[s][p];
            Vec3f t = ratio(d.Wyck_Trans[s][p], d.Wyck_Den[s][p]);
            if (change) transform_position(*change, wr, mr, t);
            std::string text = Magnetic_Op_Texts(wr, mr, t, mxmymz);
            // The trimmed branch below has no column limit of its own, so the cut to 35 characters
            // is made here for both layouts.
            if (text.size() > 35) text.resize(35);
            const std::string head = "   #" + fmt_I(p + 1, 3) + ": ";
            if (w.has_unit) {
                w.line(head + (og_block ? right(text, 35) : trim(text)));
            } else {
                w.piece(head + right(text, 35));
                // An entry takes 4 + 3 + 2 + 35 = 44 columns, so three fill 132. With 5 positions
                // the last two wait on an open line.
                if ((p + 1) % 3 == 0) w.line("  ");
            }
        }
    }
}

} // namespace

void write_magnetic_data(int g, std::ostream& console, std::ostream* unit, const Setting_Matrix* setting,
                         const Origin_Shift* origin, std::optional<bool> direct_flag,
                         std::optional<std::string_view> selector_text) {
    // The flag is read once, so the whole description uses one moment notation.
    const bool mxmymz = Mxmymz_Op;
    detail::with_database([&](const Magnetic_Database_Tables& tables) {
        write_magnetic_data(tables, g, console, unit, setting, origin, direct_flag, selector_text, mxmymz);
        return 0;
    });
}

void write_magnetic_data(const Magnetic_Database_Tables& tables, int g, std::ostream& console, std::ostream* unit,
                         const Setting_Matrix* setting, const Origin_Shift* origin, std::optional<bool> direct_flag,
                         std::optional<std::string_view> selector_text, bool mxmymz) {
    // A setting matrix or an origin given alone is ignored, and the standard setting is written.
    const bool non_standard = setting && origin;
    Mat3f P{}, Q{};
    if (non_standard) {
        // P is the transpose of the matrix passed in: its rows become the columns of P. The
        // setting text is built from the untransposed layout, so the two must not be mixed.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) P[i][j] = (*setting)[j][i];
        int ifail = 0;
        TSML_Math3D::Invert_Matrix3(P, Q, ifail);
        // A matrix without an inverse stops the call before any description is written. The
        // message goes to the console even when a unit is given.
        if (ifail != 0) {
            console << " => Inversion Matrix Failed in: write_magnetic_data!\n";
            return;
        }
    }
    // This test must come before the group is looked up, since g counts from 1 and is used as
    // index g - 1.
    if (!Mag_Db_Group_Ready(tables, g)) {
        console << " => Magnetic data base not loaded or group number out of range\n";
        return;
    }
    const Mag_Db_Group& grp = tables.Groups[g - 1];
    const bool hexagonal = Mag_Db_Hexagonal_Group(tables, g);
    const bool type4 = grp.Mag_Type == 4;
    Writer w{unit ? *unit : console, unit != nullptr};
    const bool direct = direct_flag.value_or(true);
    std::string selector = "BNS";
    // Only type 4 groups look at the selector; the others keep BNS, as they have a single
    // description. The text is brought to three characters, which is why OG is compared with a
    // trailing blank. A selector matching neither name leaves out both position lists.
    if (selector_text && type4) selector = Tessera::fixed(*selector_text, 3);
    const bool bns_selected = selector == "BNS";
    const bool og_selected = selector == "OG ";

    // The change applied to the positions and the text that shows it.
    Change change;
    std::string setting_text;
    if (non_standard) {
        const Vec3f p = *origin;
        if (direct) {
            // For the direct change the positions become W' = Q W P and t' = Q (t + (W - I) p).
            change = {Q, P, p};
            setting_text = Xyz_Text_From_Matrix(rounded(*setting), p, true);
        } else {
            // The inverse of (P, p) is (Q, -Q p).
            const Vec3f qp = mat_vec(Q, p);
            // With P doubling the first axis and p = (0.5, 0, 0), Q p is (0.25, 0, 0) and the
            // inverse shift is (-0.25, 0, 0). The roles of P and Q are swapped to match.
            const Vec3f shown{-qp[0], -qp[1], -qp[2]};
            change = {P, Q, shown};
            Mat3f s_inverse{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) s_inverse[i][j] = Q[j][i];
            setting_text = Xyz_Text_From_Matrix(rounded(s_inverse), shown, true);
        }
        if (setting_text.size() > 30) setting_text.resize(30);
    }
    const Change* position_change = non_standard ? &change : nullptr;

    // The fixed width of 34 makes the OG symbols start in the same column for every group.
    const std::string bns_text =
        Tessera::fixed("BNS:" + grp.Bns_Number_Text.str() + " " + grp.Bns_Symbol.trimmed(), 34);
    const std::string og_text = Tessera::fixed(" OG:" + grp.Og_Number_Text.str() + " " + grp.Og_Symbol.trimmed(), 34);

    w.line(" ");
    w.line("");
    w.line(" Group Ordering Number (BNS): " + fmt_I(g, 4));
    w.line("         Magnetic Group type: " + fmt_I(grp.Mag_Type, 4));
    w.line("      Magnetic Group Symbols: " + bns_text + og_text);

    if (!non_standard) {
        if (type4) {
            std::string t = Xyz_Text_From_Matrix(grp.Og_Bns_Rot, ratio(grp.Og_Bns_Origin, grp.Og_Bns_Origin_Den),
                                                 false);
            if (t.size() > 30) t.resize(30);
            w.line("       OG-BNS transformation: " + trim(t));
            w.line("");
            w.line("   ----------------------------------- ");
            w.line("   Belov-Neronova-Smirnova Description ");
            w.line("   ----------------------------------- ");
            w.line("");
            w.line("   Number of BNS operators: " + fmt_I(grp.Op_Count, 3));
        } else {
            w.line("");
            w.line("   ------------------------- ");
            w.line("   Common BNS-OG Description ");
            w.line("   ------------------------- ");
            w.line("");
            w.line("   Number of operators: " + fmt_I(grp.Op_Count, 3));
        }
        // Operators and translations are listed in the standard setting only. A non-standard
        // setting shows just the transformation text and the changed positions.
        write_operators(w, grp, grp.Bns, hexagonal);
        w.line("  ");
        w.line((type4 ? "  Number of BNS lattice translations: " : "  Number of lattice translations: ") +
               fmt_I(grp.Bns.Latt_Count, 3));
        write_translations(w, grp.Bns);
    } else if (bns_selected) {
        const std::string dashes = "   ----------------------------------------------------------- ";
        w.line("");
        w.line(dashes);
        w.line(type4 ? "   Belov-Neronova-Smirnova Description in non-standard setting "
                     : "   Common BNS/OG Description in non-standard setting ");
        w.line(dashes);
        w.line("");
        w.line("   The operators are transformed from the standard setting to: " + trim(setting_text));
    }

    // Reached in both settings. In the standard one, the first line write also ends a translation
    // row left open above.
    if (bns_selected) {
        w.line("  ");
        w.line((type4 ? "  Number of BNS Wyckoff positions: " : "  Number of Wyckoff positions: ") +
               fmt_I(grp.Wyck_Site_Count, 3));
        write_sites(w, grp, grp.Bns, position_change, false, mxmymz);
    }

    if (type4) {
        // The selector does not affect this branch: a type 4 group in the standard setting gets
        // its OG operators and translations even when BNS is selected, and only the OG positions
        // depend on the selector.
        if (!non_standard) {
            w.line("  ");
            w.line("");
            w.line("   ------------------------------- ");
            w.line("   Opechowski-Guccione Description ");
            w.line("   ------------------------------- ");
            w.line("");
            w.line("   Number of OG operators: " + fmt_I(grp.Op_Count, 3));
            write_operators(w, grp, grp.Og, hexagonal);
            w.line("  ");
            w.line("  Number of OG lattice translations: " + fmt_I(grp.Og.Latt_Count, 3));
            write_translations(w, grp.Og);
        } else if (og_selected) {
            const std::string dashes = "   --------------------------------------------------------- ";
            w.line("");
            w.line(dashes);
            w.line("   Opechowski-Guccione Description in a non-standard setting ");
            w.line(dashes);
            w.line("");
            w.line("   The operators are transformed from the standard setting to: " + trim(setting_text));
        }
        if (og_selected) {
            w.line("  ");
            w.line("  Number of OG Wyckoff positions: " + fmt_I(grp.Wyck_Site_Count, 3));
            // The same change object serves the BNS and the OG positions; only the description it
            // is applied to differs.
            write_sites(w, grp, grp.Og, position_change, true, mxmymz);
        }
        // Ends the row that the OG translations or the last OG site may have left open.
        w.line("  ");
    }
}

} // namespace TSML_Mag_Database
